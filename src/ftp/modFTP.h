#pragma once

#include <QDateTime>

// A Windows file time (100-nanosecond intervals since 1 January 1601, UTC) as a local
// date and time. A time the conversion cannot take (beyond the signed 64-bit range) shows
// the system error number to the operator and gives the zero date, 30 December 1899.
QDateTime FileTimeToLocalDate(qint64 fileTime);

// The file time of a UTC date and time; 0 for an invalid one.
qint64 DateToFileTime(const QDateTime& utc);
