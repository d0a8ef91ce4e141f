#pragma once

#include <QString>

// The date of a definition's last run as the list shows it. The run log keeps the date in the
// general date format (GeneralDate) of the locale of whoever wrote it: the window in the
// user's locale, a run from cron in the C locale, or, before the C locale spoke Spanish, in
// Qt's own C form ("14 Dec 2026 09:05:07"). The list reads it back and shows it in the
// general date format of the user's locale. A text that reads as no date is shown as stored.
namespace ListDate {
QString shown(const QString& stored);
}
