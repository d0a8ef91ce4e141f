// The help of tarvex-cmd, built from its verbs.
#include "cli/CommandLineHelp.h"

#include "cli/Verbs.h"

namespace CommandLineHelp {

namespace {

const QString kCall = QStringLiteral("  tarvex-cmd ");
// The column where the descriptions start.
constexpr qsizetype kColumn = 35;

} // namespace

QString usage() {
    QStringList calls;
    // A verb with an empty usage is left out of the usage line but still appears in the full help
    // text.
    for (const Verb& verb : Verbs::all())
        if (!verb.usage.isEmpty())
            calls << verb.usage;
    return QStringLiteral("Uso: tarvex-cmd ") + calls.join(QStringLiteral(" | ")) +
           QLatin1Char('\n');
}

QString text() {
    QString out = QStringLiteral("tarvex-cmd: las copias de tarvex sin ventana.\n\n");
    // Later synopsis lines start under the first one, after blanks as wide as kCall.
    const QString continued(kCall.size(), QLatin1Char(' '));
    const QString indent(kColumn, QLatin1Char(' '));
    for (const Verb& verb : Verbs::all()) {
        const QStringList synopsis = verb.synopsis.split(QLatin1Char('\n'));
        QString line = kCall + synopsis.first();
        for (qsizetype i = 1; i < synopsis.size(); ++i) {
            out += line + QLatin1Char('\n');
            line = continued + synopsis.at(i);
        }
        const QStringList description = verb.description.split(QLatin1Char('\n'));
        // The description starts beside the call when the call leaves room for it.
        if (line.size() < kColumn - 1) {
            out += line.leftJustified(kColumn) + description.first() + QLatin1Char('\n');
        } else {
            out += line + QLatin1Char('\n') + indent + description.first() + QLatin1Char('\n');
        }
        // The other description lines are indented to the same column.
        for (qsizetype i = 1; i < description.size(); ++i)
            out += indent + description.at(i) + QLatin1Char('\n');
    }
    return out;
}

} // namespace CommandLineHelp
