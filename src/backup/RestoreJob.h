#pragma once

#include "backup/BackupEntry.h"
#include "backup/BackupHistory.h"
#include "backup/RestoreItem.h"
#include "backup/RestoreOutcome.h"
#include "ftp/TrustPolicy.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTemporaryDir;

// Restores a backup without any window: reads what it holds (an archive on an FTP server is
// fetched into a temporary folder first; a copied folder there is walked at the server, and
// the files the run writes are fetched into a temporary folder when it starts), plans every
// chosen entry (RestorePlan, RestoreModes for the bits it gets back, RestoreDecision for what
// lies there now, and RestoreLinkJudge for the links taken together), then writes: the folders
// first (RestoreFolders), the files on a few workers (RestoreFromCopy, RestoreFromArchive, each
// file through a RestoreWriter), the links last (RestoreLinks), then the folders' modes and
// times. A file is written under a temporary name beside its destination and takes its name
// only when whole,
// with its time and permissions. No file is written through a link met on the way, and none
// outside its root.
class RestoreJob {
public:
    // `trust`: how the session that fetches an archive from a server opens (RunSession).
    RestoreJob(BackupSite site, Backup backup, TrustPolicy trust);
    ~RestoreJob();
    RestoreJob(const RestoreJob&) = delete;
    RestoreJob& operator=(const RestoreJob&) = delete;

    bool open(QString* error);
    const QList<BackupEntry>& entries() const { return entries_; }

    // Places the chosen entries and decides what to write; false (with `error`) when the
    // definition's selection cannot be read for a restore to the original places.
    bool plan(const RestoreOptions& options, QString* error);
    QList<RestoreItem>& items() { return items_; }
    // The items whose answer is still wanted (RestoreOptions::Existing::Ask).
    QList<int> questions() const;
    void answer(int item, bool replace);

    // Writes what the plan says; `progress` is called on the calling thread after each file.
    RestoreOutcome run(const std::function<void(const RestoreProgress&)>& progress,
                       const std::atomic<bool>* stop);

private:
    QString sourcePath() const;
    bool fetchCopy(const QHash<QString, int>& files, const std::atomic<bool>* stop, QString* root,
                   RestoreOutcome* outcome);

    BackupSite site_;
    Backup backup_;
    TrustPolicy trust_;
    std::unique_ptr<QTemporaryDir> fetched_;
    QString localArchive_;
    QList<BackupEntry> entries_;
    QList<RestoreItem> items_;
};
