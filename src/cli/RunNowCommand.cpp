// Running a definition now from the command line.
#include "cli/RunNowCommand.h"

#include "catalogue/DefinitionFiles.h"
#include "cli/DefinitionArgument.h"
#include "run/RunLock.h"
#include "run/ScheduledRun.h"

#include <cstdio>

int RunNowCommand::run(const QString& nombre) {
    if (const int wrong = DefinitionArgument::check(nombre))
        return wrong;
    const DefinitionFiles files(nombre);
    // Another run of it under way is said, not waited for: the caller may be a person at a
    // terminal or a script of theirs, and either can start it again.
    RunLock lock(files);
    if (!lock.tryTake()) {
        std::fputs(
            (QStringLiteral("tarvex-cmd: ") + lock.refusal() +
             (lock.busy() ? QStringLiteral(" No se empieza otra vez.\n") : QStringLiteral("\n")))
                .toLocal8Bit()
                .constData(),
            stderr);
        return 1;
    }
    return runUnwatched(files);
}

Verb RunNowCommand::verb() {
    return {
        QStringLiteral("--ejecutar NOMBRE"),
        QStringLiteral("hace ahora la copia de la definición, como \"BackUp\"; termina\n"
                       "con 0 si fue correcta y con 1 si falló"),
        QStringLiteral("--ejecutar NOMBRE"),
        [](const QStringList& args) { return Verb::isCall(args, QLatin1String("--ejecutar"), 1); },
        [](const QStringList& args) { return run(args.at(1)); }};
}
