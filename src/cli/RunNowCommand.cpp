// Running a definition now from the command line.
#include "cli/RunNowCommand.h"

#include "catalogue/DefinitionFiles.h"
#include "cli/DefinitionArgument.h"
#include "run/RunLock.h"
#include "run/ScheduledRun.h"

int RunNowCommand::run(const QString& nombre) {
    if (const int wrong = DefinitionArgument::check(nombre))
        return wrong;
    const DefinitionFiles files(nombre);
    RunLock lock(files);
    lock.take();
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
