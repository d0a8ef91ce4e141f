/*
 * Splits a path at each separator and quotes only the components that hold one of cmd's special
 * characters; quoteArgument applies the same test to a whole argument.
 */
#include "script/ProcesaDestino.h"

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// Characters that split a word or act as an operator on cmd's command line.
bool needsQuotes(QStringView text) {
    static const QString special = QStringLiteral(" &()^|<>,");
    for (const QChar c : text)
        if (special.contains(c))
            return true;
    return false;
}

} // namespace

QString ProcesaDestino(const QString& Destino) {
    QString out;
    out.reserve(Destino.size() + 8);
    qsizetype start = 0;
    // The loop runs one step past the end so the last component, which no separator closes, is
    // emitted too; e.g. "C:\Mis Copias" gives C: unquoted, then \, then "Mis Copias" in quotes.
    for (qsizetype i = 0; i <= Destino.size(); ++i) {
        if (i < Destino.size() && !isSeparator(Destino[i]))
            continue;
        const QStringView component = QStringView(Destino).mid(start, i - start);
        if (needsQuotes(component))
            out += QLatin1Char('"') + component.toString() + QLatin1Char('"');
        else
            out += component;
        // Each separator is copied as it was, so "/" stays "/", and a doubled separator yields an
        // empty component left unquoted.
        if (i < Destino.size())
            out += Destino[i];
        start = i + 1;
    }
    return out;
}

QString quoteArgument(const QString& value) {
    return needsQuotes(value) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}
