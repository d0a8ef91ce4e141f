#pragma once

#include <QString>

// Keyed lines: a key with its colon is found anywhere in a line without regard to case, and
// the value is the line with every occurrence of the key removed.
namespace KeyedLine {

inline bool has(const QString& line, const QString& key) {
    return line.contains(key, Qt::CaseInsensitive);
}

inline QString strip(const QString& line, const QString& key) {
    QString value = line;
    return value.remove(key, Qt::CaseInsensitive);
}

} // namespace KeyedLine
