// tarvex-cmd SCRIPT: runs a generated command script as the Windows command interpreter
// would, with the commands the generator writes. Runs from cron: no display, no window.
// tarvex-cmd --programada SCRIPT: the task scheduler's run of a definition's script, recorded
// in the definition's run log.
// tarvex-cmd --copias / --restaurar: a definition's backups, listed and restored.
// tarvex-cmd --pendientes: the catch-up of scheduled runs missed while the computer was off.
// tarvex-cmd --lista / --ejecutar / --reparar-tareas / --help: the catalogue without a window.
// Each option's work is a class of run/; here they are only told apart.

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
#include "platform/CronScheduler.h"
#include "run/CatalogueList.h"
#include "run/CatchUp.h"
#include "run/CommandLineHelp.h"
#include "run/DesktopNotice.h"
#include "run/RestoreCommandLine.h"
#include "run/RunNowCommand.h"
#include "run/ScheduledRun.h"
#include "run/TaskRepair.h"
#include "util/CoreDumps.h"

#include <QCoreApplication>
#include <QFile>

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
    forbidCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("REDUZOvadude"));
    QCoreApplication::setApplicationName(QStringLiteral("REDUZOvadude"));

    QStringList args = QCoreApplication::arguments().mid(1);
    // A cron line too long for the variables of its session names the file that holds them.
    if (args.size() >= 2 && args.first() == QLatin1String("--entorno")) {
        if (!CronScheduler::loadEnvironmentFile(args.at(1))) {
            std::fprintf(stderr, "tarvex-cmd: no se puede leer el archivo de entorno %s\n",
                         QFile::encodeName(args.at(1)).constData());
            return 1;
        }
        args = args.mid(2);
    }
    if (RestoreCommandLine::handles(args))
        return RestoreCommandLine::run(args);
    const QString option = args.value(0);
    if (args.size() == 1 && (option == QLatin1String("--help") || option == QLatin1String("-h"))) {
        std::fputs(
            (CommandLineHelp::text() + QLatin1Char('\n') + CommandInterpreter::exitStatusHelp())
                .toLocal8Bit()
                .constData(),
            stdout);
        return CommandInterpreter::kSucceeded;
    }
    if (args.size() == 3 && option == QLatin1String("--aviso"))
        return DesktopNotice::sendAndWait(args.at(1), args.at(2));
    if (args.size() == 1 && option == QLatin1String("--pendientes"))
        return CatchUp::run();
    if (args.size() == 1 && option == QLatin1String("--lista"))
        return CatalogueList::run();
    if (args.size() == 1 && option == QLatin1String("--reparar-tareas"))
        return TaskRepair::run();
    if (args.size() == 2 && option == QLatin1String("--ejecutar"))
        return RunNowCommand::run(args.at(1));
    const bool scheduled = args.size() == 2 && option == QLatin1String("--programada");
    if (scheduled)
        args.removeFirst();
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        std::fputs(CommandLineHelp::usage().toLocal8Bit().constData(), stderr);
        return CommandInterpreter::kWrongUsage;
    }
    return scheduled ? runScheduled(args.first()) : runScript(args.first());
}
