#pragma once

#include <QDateTime>
#include <QString>

// The general date format of the locale: short date, a space, long time; a time of exactly
// midnight shows the date alone. Uses the default QLocale (the system's unless a test sets
// another). The long time carries no time zone, as on the desktop this format comes from.
// The C locale (no LANG, as under cron) has no language of its own and would show English
// month names ("14 Dec 2026"): the program speaks Spanish there, "14/12/2026 09:05:07".
namespace GeneralDate {
QString format(const QDateTime& at);

// The form the C locale is given, for readers that meet it in files.
inline constexpr char kSpanishDate[] = "dd/MM/yyyy";
inline constexpr char kSpanishTime[] = "HH:mm:ss";
} // namespace GeneralDate
