// tarvex-cmd SCRIPT: runs a generated command script as the Windows command interpreter
// would, with the commands the generator writes. Runs from cron: no display, no window.
// tarvex-cmd --programada SCRIPT: the task scheduler's run of a definition's script, recorded
// in the definition's run log.
// tarvex-cmd --copias / --restaurar: a definition's backups, listed and restored.

#include "cmd/CdCommand.h"
#include "cmd/CommandInterpreter.h"
#include "cmd/DelCommand.h"
#include "cmd/FtpExeCommand.h"
#include "cmd/ProgressReport.h"
#include "cmd/RarCommand.h"
#include "cmd/SchtasksCommand.h"
#include "cmd/ShutdownCommand.h"
#include "cmd/StartCommand.h"
#include "cmd/XcopyCommand.h"
#include "run/RestoreCommandLine.h"
#include "run/ScheduledRun.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int runScript(const QString& script) {
    ProgressReport::open();
    CommandInterpreter interpreter;
    interpreter.registerCommand(QStringLiteral("SCHTASKS"), schtasksCommand);
    interpreter.registerCommand(QStringLiteral("XCOPY"), xcopyCommand);
    interpreter.registerCommand(QStringLiteral("RAR"), rarCommand);
    interpreter.registerCommand(QStringLiteral("ftp.exe"), ftpExeCommand);
    interpreter.registerCommand(QStringLiteral("DEL"), delCommand);
    interpreter.registerCommand(QStringLiteral("CD"), cdCommand);
    interpreter.registerCommand(QStringLiteral("start"), startCommand);
    interpreter.registerCommand(QStringLiteral("shutdown"), shutdownCommand);
    return interpreter.run(script);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("REDUZOvadude"));
    QCoreApplication::setApplicationName(QStringLiteral("REDUZOvadude"));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (RestoreCommandLine::handles(args))
        return RestoreCommandLine::run(args);
    const bool scheduled = args.size() == 2 && args.first() == QLatin1String("--programada");
    if (scheduled)
        args.removeFirst();
    if (args.size() != 1) {
        std::fprintf(stderr, "Uso: tarvex-cmd [--programada] SCRIPT\n");
        return 1;
    }
    return scheduled ? runScheduled(args.first(), runScript) : runScript(args.first());
}
