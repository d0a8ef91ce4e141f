// tarvex-cmd SCRIPT.
#include "cli/ScriptVerb.h"

#include "cmd/CdCommand.h"
#include "cmd/CommandInterpreter.h"
#include "cmd/DelCommand.h"
#include "cmd/FtpExeCommand.h"
#include "cmd/InheritedLock.h"
#include "cmd/ProgressReport.h"
#include "cmd/RarCommand.h"
#include "cmd/SchtasksCommand.h"
#include "cmd/ShutdownCommand.h"
#include "cmd/StartCommand.h"
#include "cmd/XcopyCommand.h"

namespace ScriptVerb {

namespace {

// Prepares the process, then registers each command the generated scripts use. A name not
// registered here gets the interpreter's "not recognized" message, and the interpreter's exit
// status is returned.
int runScript(const QString& script) {
    // Done before the interpreter exists, so it is in place before any command runs.
    InheritedLock::keepFromChildren();
    ProgressReport::open();
    CommandInterpreter interpreter;
    // Keys are matched without regard to case and without ".exe", so the mixed spellings here need
    // no other forms.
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

// Accepts exactly one word that does not start with "--". Because "-h" is refused here, the call
// reaches HelpVerb, which comes later in the list.
Verb verb() {
    return {QStringLiteral("SCRIPT"),
            QStringLiteral("ejecuta un guion de órdenes (.cmd) sin anotarlo en el registro"),
            QStringLiteral("[--programada] SCRIPT"),
            [](const QStringList& args) {
                // "-h" asks for the help, not for a script of that name.
                return args.size() == 1 && !args.first().startsWith(QLatin1String("--")) &&
                       args.first() != QLatin1String("-h");
            },
            [](const QStringList& args) { return runScript(args.first()); }};
}

} // namespace ScriptVerb
