#pragma once

#include "backup/BackupHistory.h"
#include "catalogue/BackupRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Which backups go when a definition keeps its last N: a choice made on a listing alone, so
// that a local folder and a server's listing are judged by the same rules.
//
// The rules, each there because a name's date can lie (a clock set ahead, a copy made by
// hand, another definition's chosen archive name):
// - the backup this run wrote always stays, and counts as the newest of the N; when the
//   listing does not show it, nothing goes, for nothing else is known to hold today's data;
// - a backup goes only if it is this definition's own: noted in its BackupRecord, or, for a
//   backup made before the record existed, one whose name the definition's rule makes, dated
//   and last written before the record began, and not the chosen archive name of another
//   definition (`claimedElsewhere`);
// - a backup dated after the run (by its name or by the run the record noted for it) stays
//   and is not counted;
// - the rest are ordered by the run that made them (by their name's date for those made
//   before the record), the newest kept.
namespace RetentionChoice {

struct ThisRun {
    QString backup; // the name this run wrote, as the listing shows it
    QDateTime at;   // when the run began
};

// The backups of `backups` (a definition's history, in any order) to remove when `keep` are
// kept; none for keep <= 0.
QList<Backup> toRemove(const QList<Backup>& backups, const BackupRecord& record, const ThisRun& run,
                       int keep, const QStringList& claimedElsewhere = QStringList());

} // namespace RetentionChoice
