#pragma once

#include <QDateTime>
#include <QString>

// The general date format of the locale: short date, a space, long time; a time of exactly
// midnight shows the date alone. Uses the default QLocale (the system's unless a test sets
// another). The long time carries no time zone, as on the desktop this format comes from.
namespace GeneralDate {
QString format(const QDateTime& at);
// The date and time `format` wrote, read back with the same locale; invalid for a text it
// could not have written. A two-digit year is taken in this century.
QDateTime parse(const QString& text);
} // namespace GeneralDate
