// tarvex-cmd --programada SCRIPT.
#include "cli/ScheduledVerb.h"

#include "run/ScheduledRun.h"

namespace ScheduledVerb {

// The empty usage keeps it off the usage line, where ScriptVerb's "[--programada] SCRIPT" stands
// for it.
Verb verb() {
    return {QStringLiteral("--programada SCRIPT"),
            QStringLiteral("ejecuta el guion de una definición como lo hace cron, anotándolo\n"
                           "en su registro"),
            QString(),
            [](const QStringList& args) {
                // An operand starting with "--" is refused, so such a call matches no verb.
                return Verb::isCall(args, QLatin1String("--programada"), 1) &&
                       !args.at(1).startsWith(QLatin1String("--"));
            },
            [](const QStringList& args) { return runScheduled(args.at(1)); }};
}

} // namespace ScheduledVerb
