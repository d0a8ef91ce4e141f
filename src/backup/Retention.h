#pragma once

#include <QString>
#include <QStringList>

// Keeping only the last N backups of a definition (RetentionSetting), for the kinds whose
// every run makes a new backup: the dated copy and the automatically named RAR. Only the
// backups the history lists as this definition's are candidates, so nothing another
// definition or a person made is ever removed, and the newest always stays.
namespace Retention {

// Whether the run that just ended may lead to a clean-up. Today: it ended well (exit 0,
// "CORRECTO" logged). The check of the copy itself plugs in here.
bool runVerified(const QString& nombre);

// Removes the oldest backups beyond the number kept, locally or on the FTP server; returns
// what was removed and, in `failures`, what could not be.
QStringList apply(const QString& nombre, QStringList* failures = nullptr);

// Called after a run: applies the clean-up only after a verified, successful run.
void afterRun(const QString& nombre, bool succeeded);

} // namespace Retention
