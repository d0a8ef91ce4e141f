#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The lines RAR prints that a run reads back from its transcript, each with its reader: how
// many files went into the archive (the run log's count of files) and what was left out.
namespace RarResultLines {

// The last line of our own writer: "N archivo(s) añadido(s) a ARCHIVE".
QString added(qint64 files, const QString& archive);
// How many files a line tells were put into the archive: N for the line above, and 1 for
// each "Adding    NAME    OK" of an installed rar, which RAR passes on without its blanks
// at either end and we never print ourselves.
std::optional<qint64> readAdded(QStringView line);

// The warning for an entry that is not a file to save (ResultLine::skippedEntry), read back
// by ResultLine::readSkippedEntry.
QString leftOut(const QString& entry, const QString& reason);

} // namespace RarResultLines
