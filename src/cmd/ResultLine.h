#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The shapes shared by the lines that commands print for a run to read back from its
// transcript (XcopyResultLines, RarResultLines, FtpResultLines), and the warning of every
// command that walks folders for an entry it leaves out on purpose. A reader is handed one
// line of the transcript as the command printed it.
namespace ResultLine {

// The number at the start of `line` when the rest of the line is exactly `tail`; none when
// no digit stands there or the number does not fit.
std::optional<qint64> countBefore(QStringView line, QStringView tail);

// "COMMAND: aviso: se omite "ENTRY": REASON": ENTRY is not a file to save (a FIFO, a socket,
// a link loop) and is left out; the run is good, but not whole.
QString skippedEntry(const QString& command, const QString& entry, const QString& reason);
// The entry such a warning names, wherever the warning stands in `line`. The entry may hold
// the separator "": " itself; the reason may not.
std::optional<QString> readSkippedEntry(QStringView line);

} // namespace ResultLine
