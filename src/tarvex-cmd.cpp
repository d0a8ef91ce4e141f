// tarvex-cmd SCRIPT: runs a generated command script as the Windows command interpreter
// would, with the commands the generator writes. Runs from cron: no display, no window.

#include "platform/CommandInterpreter.h"
#include "platform/SchtasksCommand.h"

#include <QCoreApplication>

#include <cstdio>

#include "ftp/FtpExeCommand.h"
#include "platform/CdCommand.h"
#include "platform/DelCommand.h"
#include "platform/RarCommand.h"
#include "platform/ShutdownCommand.h"
#include "platform/StartCommand.h"
#include "platform/XcopyCommand.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("REDUZOvadude"));
    QCoreApplication::setApplicationName(QStringLiteral("REDUZOvadude"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "Uso: tarvex-cmd SCRIPT\n");
        return 1;
    }

    CommandInterpreter interpreter;
    interpreter.registerCommand(QStringLiteral("SCHTASKS"), schtasksCommand);
    interpreter.registerCommand(QStringLiteral("XCOPY"), xcopyCommand);
    interpreter.registerCommand(QStringLiteral("RAR"), rarCommand);
    interpreter.registerCommand(QStringLiteral("ftp.exe"), ftpExeCommand);
    interpreter.registerCommand(QStringLiteral("DEL"), delCommand);
    interpreter.registerCommand(QStringLiteral("CD"), cdCommand);
    interpreter.registerCommand(QStringLiteral("start"), startCommand);
    interpreter.registerCommand(QStringLiteral("shutdown"), shutdownCommand);
    return interpreter.run(args.first());
}
