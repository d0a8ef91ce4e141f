#pragma once

#include "backup/RetentionChoice.h"

#include <QString>
#include <QStringList>

// Keeping only the last N backups of a definition (RetentionSetting), for the kinds whose
// every run makes a new backup: the dated copy and the automatically named RAR. Which ones go
// is RetentionChoice's: only the definition's own (its BackupRecord), never the one this run
// wrote, nor one dated after the run.
namespace Retention {

// Whether the run that just ended may lead to a clean-up. Today: it ended well (exit 0,
// "CORRECTO" logged). The check of the copy itself plugs in here.
bool runVerified(const QString& nombre);

// Removes the oldest backups beyond the number kept, locally or on the FTP server, after the
// run `run`; returns what was removed and, in `failures`, what could not be. The record
// forgets what was removed.
QStringList apply(const QString& nombre, const RetentionChoice::ThisRun& run,
                  QStringList* failures = nullptr);

// Called after a run: applies the clean-up only after a verified, successful run.
void afterRun(const QString& nombre, bool succeeded, const RetentionChoice::ThisRun& run);

} // namespace Retention
