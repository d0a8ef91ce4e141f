#pragma once

#include <QString>
#include <QStringView>

// Keyed lines: a key with its colon is found anywhere in a line without regard to case, and
// the value is the line with every occurrence of the key removed.
namespace KeyedLine {

// Where `key` next occurs in `line` from `from` on, letter case ignored; -1 when nowhere.
qsizetype find(QStringView line, QStringView key, qsizetype from = 0);

inline bool has(const QString& line, const QString& key) {
    return find(line, key) >= 0;
}

QString strip(const QString& line, const QString& key);

} // namespace KeyedLine
