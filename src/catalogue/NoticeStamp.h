#pragma once

#include <QDate>
#include <QString>

// The day the operator's desktop was last told that a definition went a week without a
// successful run (run/FailureNotice), so that it is told at most once a day: its side file
// SideFiles::noticeStamp, one plain line "yyyy-MM-dd". No file: never told.
namespace NoticeStamp {
// Not valid when never told.
QDate read(const QString& nombre);
// A day that is not valid removes the file. False, with the reason in `error`, when it cannot
// be written or removed.
bool write(const QString& nombre, const QDate& day, QString* error = nullptr);
} // namespace NoticeStamp
