// tarvex-cmd --help.
#include "cli/HelpVerb.h"

#include "cli/CommandLineHelp.h"
#include "cmd/CommandInterpreter.h"

#include <cstdio>

namespace HelpVerb {

Verb verb() {
    return {QStringLiteral("--help"), QStringLiteral("esta ayuda"), QStringLiteral("--help"),
            [](const QStringList& args) {
                // "--help" and "-h" are both accepted, but only as the sole argument.
                return args.size() == 1 && (args.first() == QLatin1String("--help") ||
                                            args.first() == QLatin1String("-h"));
            },
            [](const QStringList&) {
                // The help text already ends in a line end, so the added one leaves a blank line
                // before the exit-status help.
                std::fputs((CommandLineHelp::text() + QLatin1Char('\n') +
                            CommandInterpreter::exitStatusHelp())
                               .toLocal8Bit()
                               .constData(),
                           stdout);
                return int(CommandInterpreter::kSucceeded);
            }};
}

} // namespace HelpVerb
