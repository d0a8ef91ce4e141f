#pragma once

#include <QDateTime>
#include <QString>

// The general date format of the locale: short date, a space, long time; a time of exactly
// midnight shows the date alone. Uses the default QLocale (the system's unless a test sets
// another). The long time carries no time zone, as on the desktop this format comes from.
namespace GeneralDate {
QString format(const QDateTime& at);
}
