#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The lines ftp.exe prints that a run reads back from its transcript, with their reader: one
// line per file sent (the run log counts them as the files saved), and an mput's total,
// which names no file of its own.
namespace FtpResultLines {

// After each file put, alone or in an mput: "ftp: N bytes enviados.".
QString sent(qint64 bytes);
// N, for such a line and no other (an mput's total is not one).
std::optional<qint64> readSent(QStringView line);

// The end of an mput: "ftp: mput GIVEN: N archivos, M bytes enviados.".
QString sentByMput(const QString& given, qint64 files, qint64 bytes);

} // namespace FtpResultLines
