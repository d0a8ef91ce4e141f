#include "util/KeyedLine.h"

namespace {

char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// Keys are ASCII. Then folding the ASCII letters of the line is the whole of Qt's case
// folding, unless the line holds one of the two other characters that fold to an ASCII
// letter: LATIN SMALL LETTER LONG S and KELVIN SIGN.
bool asciiFoldingServes(QStringView line, QStringView key) {
    if (key.isEmpty())
        return false;
    for (const QChar c : key)
        if (c.unicode() >= 0x80)
            return false;
    for (const QChar c : line)
        if (c.unicode() == 0x017F || c.unicode() == 0x212A)
            return false;
    return true;
}

} // namespace

qsizetype KeyedLine::find(QStringView line, QStringView key, qsizetype from) {
    // Every line of every file read by key passes here: Qt's general search folds each
    // character of it through the Unicode tables.
    if (!asciiFoldingServes(line, key))
        return line.indexOf(key, from, Qt::CaseInsensitive);
    const char16_t* text = line.utf16();
    const char16_t* k = key.utf16();
    const char16_t first = asciiUpper(k[0]);
    for (qsizetype at = qMax<qsizetype>(from, 0); at + key.size() <= line.size(); ++at) {
        if (asciiUpper(text[at]) != first)
            continue;
        qsizetype i = 1;
        while (i < key.size() && asciiUpper(text[at + i]) == asciiUpper(k[i]))
            ++i;
        if (i == key.size())
            return at;
    }
    return -1;
}

QString KeyedLine::strip(const QString& line, const QString& key) {
    qsizetype at = find(line, key);
    if (key.isEmpty() || at < 0)
        return line;
    QString value;
    value.reserve(line.size() - key.size());
    qsizetype kept = 0;
    for (; at >= 0; at = find(line, key, kept)) {
        value += QStringView(line).mid(kept, at - kept);
        kept = at + key.size();
    }
    value += QStringView(line).mid(kept);
    return value;
}
