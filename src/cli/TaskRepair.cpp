// Registering again the tasks that went missing from the crontab.
#include "cli/TaskRepair.h"

#include "catalogue/DefinitionListing.h"
#include "health/RegisteredTasks.h"

#include <cstdio>

// Reads the registered tasks once and then walks the definitions of the listing. A definition that
// fails is reported and the walk goes on, so the status is 1 when any repair failed.
int TaskRepair::run() {
    const RegisteredTasks tasks = RegisteredTasks::read();
    int status = 0;
    for (const DefinitionListing::Row& row : DefinitionListing::read()) {
        // A definition without a schedule has nothing to register and is passed over.
        if (!row.schedule)
            continue;
        const DefinitionFiles files(row.storedName());
        const TaskSchedule schedule = *row.schedule;
        // Only definitions whose tasks are found missing are touched, and one already in place
        // prints nothing.
        if (!tasks.missing(files, schedule))
            continue;
        QString error;
        if (RegisteredTasks::repair(files, schedule, &error)) {
            std::fputs(QStringLiteral("Tareas programadas de \"%1\" registradas de nuevo.\n")
                           .arg(row.storedName())
                           .toLocal8Bit()
                           .constData(),
                       stdout);
        } else {
            std::fputs(QStringLiteral("No se pudieron registrar las tareas de \"%1\": %2\n")
                           .arg(row.storedName(), error)
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            // The loop is not stopped, so later definitions are still repaired.
            status = 1;
        }
    }
    return status;
}

Verb TaskRepair::verb() {
    return {QStringLiteral("--reparar-tareas"),
            QStringLiteral("vuelve a registrar en cron las tareas programadas de todas\n"
                           "las definiciones"),
            QStringLiteral("--reparar-tareas"),
            [](const QStringList& args) {
                // The option alone, with no operand.
                return Verb::isCall(args, QLatin1String("--reparar-tareas"), 0);
            },
            [](const QStringList&) { return run(); }};
}
