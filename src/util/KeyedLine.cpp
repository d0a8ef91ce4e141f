#include "util/KeyedLine.h"

namespace {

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
    return findAscii(line.utf16(), line.size(), key.utf16(), key.size(), from);
}

QString KeyedLine::strip(const QString& line, const QString& key) {
    if (key.isEmpty() || find(line, key) < 0)
        return line;
    QString value;
    value.reserve(line.size() - key.size());
    stripWith(
        line.size(), key.size(), [&](qsizetype from) { return find(line, key, from); },
        [&](qsizetype from, qsizetype count) { value += QStringView(line).mid(from, count); });
    return value;
}
