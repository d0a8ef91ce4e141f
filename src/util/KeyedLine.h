#pragma once

#include <QString>
#include <QStringView>

// Keyed lines: a key with its colon is found anywhere in a line without regard to case, and
// the value is the line with every occurrence of the key removed.
//
// The templates below are the rule on characters of any type, for readers that look at a
// line file's Windows-1252 bytes without decoding them (the definition list): the keys are
// ASCII, and no character of Windows-1252 outside ASCII folds to an ASCII letter, so folding
// the ASCII letters alone is the whole of the rule there.
namespace KeyedLine {

// Where `key` next occurs in `line` from `from` on, letter case ignored; -1 when nowhere.
qsizetype find(QStringView line, QStringView key, qsizetype from = 0);

inline bool has(const QString& line, const QString& key) {
    return find(line, key) >= 0;
}

QString strip(const QString& line, const QString& key);

template <typename Char> constexpr Char asciiUpper(Char c) {
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

// Whether the `length` characters at `text` are those at `key`, ASCII letters compared
// without regard to case.
template <typename Char, typename KeyChar>
bool sameAscii(const Char* text, const KeyChar* key, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i)
        if (asciiUpper(text[i]) != Char(asciiUpper(key[i])))
            return false;
    return true;
}

// find() folding ASCII letters only, which is find() itself for an ASCII key in a line whose
// other characters fold to no ASCII letter (the bytes of Windows-1252 text among them). The
// key is not empty.
template <typename Char, typename KeyChar>
qsizetype findAscii(const Char* line, qsizetype size, const KeyChar* key, qsizetype keySize,
                    qsizetype from = 0) {
    const Char first = Char(asciiUpper(key[0]));
    for (qsizetype at = from < 0 ? 0 : from; at + keySize <= size; ++at)
        if (asciiUpper(line[at]) == first && sameAscii(line + at + 1, key + 1, keySize - 1))
            return at;
    return -1;
}

// strip() on any text: hands the `size` characters of a line, without every occurrence of a
// key of `keySize` (not empty) characters, to `append(from, count)` piece by piece. Each
// occurrence is `find(from)` from the end of the one before, -1 for none.
template <typename Find, typename Append>
void stripWith(qsizetype size, qsizetype keySize, const Find& find, const Append& append) {
    qsizetype kept = 0;
    for (qsizetype at = find(0); at >= 0; at = find(kept)) {
        append(kept, at - kept);
        kept = at + keySize;
    }
    append(kept, size - kept);
}

} // namespace KeyedLine
