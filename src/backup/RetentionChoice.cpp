// The choice of the backups that go when a definition keeps its last N.
#include "backup/RetentionChoice.h"

#include <algorithm>

namespace RetentionChoice {

namespace {

struct Candidate {
    Backup backup;
    QDateTime madeAt;
};

// The day a backup's name carries; the history dates a dated name by it.
QDate nameDay(const Backup& b) {
    return b.date.date();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Made before the record began, by this definition's rule, and not since written over.
bool fromBeforeTheRecord(const Backup& b, const BackupRecord& record,
                         const QStringList& claimedElsewhere) {
    if (!record.since.isValid() || !b.date.isValid())
        return false;
    if (nameDay(b) >= record.since.date())
        return false;
    // Written while the record was kept, yet not noted in it: not by this definition's runs.
    if (b.modified.isValid() && b.modified >= record.since)
        return false;
    return !claimedElsewhere.contains(b.name, Qt::CaseInsensitive);
}

} // namespace

QList<Backup> toRemove(const QList<Backup>& backups, const BackupRecord& record, const ThisRun& run,
                       int keep, const QStringList& claimedElsewhere) {
    if (keep <= 0 || run.backup.isEmpty())
        return {};
    const bool listed = std::any_of(backups.cbegin(), backups.cend(),
                                    [&](const Backup& b) { return sameName(b.name, run.backup); });
    if (!listed)
        return {};
    QList<Candidate> own;
    for (const Backup& b : backups) {
        if (sameName(b.name, run.backup))
            continue;
        if (b.date.isValid() && nameDay(b) > run.at.date())
            continue;
        if (const BackupRecord::Made* made = record.find(b.name)) {
            if (made->run <= run.at)
                own.append({b, made->run});
        } else if (fromBeforeTheRecord(b, record, claimedElsewhere)) {
            own.append({b, b.date});
        }
    }
    std::stable_sort(own.begin(), own.end(),
                     [](const Candidate& a, const Candidate& b) { return a.madeAt > b.madeAt; });
    QList<Backup> out;
    // This run's backup is the first of those kept.
    for (qsizetype i = keep - 1; i < own.size(); ++i)
        out.append(own.at(i).backup);
    return out;
}

} // namespace RetentionChoice
