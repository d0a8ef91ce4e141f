#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The lines XCOPY prints that a run reads back from its transcript, each with its reader:
// what the copy saved (the run log's count of files) and what it left out.
namespace XcopyResultLines {

// The last line of every XCOPY: "N archivo(s) copiado(s)".
QString copied(qint64 files);
// N, for such a line and no other.
std::optional<qint64> readCopied(QStringView line);

// The warning for an entry that is not a file to save (ResultLine::skippedEntry), read back
// by ResultLine::readSkippedEntry.
QString leftOut(const QString& entry, const QString& reason);

} // namespace XcopyResultLines
