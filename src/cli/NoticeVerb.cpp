// tarvex-cmd --aviso.
#include "cli/NoticeVerb.h"

#include "platform/DesktopNotice.h"

namespace NoticeVerb {

// Accepted only as "--aviso" followed by exactly two words, the title and then the text. The exit
// status is what DesktopNotice::sendAndWait returns, and the empty usage keeps it off the usage
// line.
Verb verb() {
    return {
        QStringLiteral("--aviso TITULO TEXTO"),
        QStringLiteral("muestra un aviso en el escritorio y, si se pulsa, abre tarvex\n"
                       "(la usan las copias programadas que fallan)"),
        QString(),
        [](const QStringList& args) { return Verb::isCall(args, QLatin1String("--aviso"), 2); },
        [](const QStringList& args) { return DesktopNotice::sendAndWait(args.at(1), args.at(2)); }};
}

} // namespace NoticeVerb
