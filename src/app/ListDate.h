#pragma once

#include <QString>

// The date of a definition's last run as the list shows it. The run log keeps the date in the
// general date format of the locale of whoever wrote it: the window in the user's locale, a
// run from cron mostly in the C locale ("14 Dec 2026 09:05:07"). The list reads it back and
// writes it in the user's locale (the default QLocale, the system's unless a test sets
// another); in the C locale, which speaks no language of its own, as a Spanish date
// ("14/12/2026 09:05:07"). Midnight shows the date alone, as the log's format does. A text that
// reads as no date is shown as it is stored.
namespace ListDate {
QString shown(const QString& stored);
}
