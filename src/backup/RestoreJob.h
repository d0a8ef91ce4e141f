#pragma once

#include "backup/BackupEntry.h"
#include "backup/BackupHistory.h"
#include "backup/RestorePlan.h"
#include "ftp/TrustPolicy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QTemporaryDir;

struct RestoreOptions {
    enum class Existing { Keep, KeepNewer, Replace, Ask };
    QString target;    // empty: every entry to its original place
    QStringList paths; // the entries chosen (stored or original paths); empty: everything
    bool onlyMissing = false;
    Existing existing = Existing::Keep; // for a file that exists and differs
};

// One entry of the backup as the restore sees it.
struct RestoreItem {
    enum class Found { Nothing, Same, Older, Newer, Other };
    BackupEntry entry;
    RestorePlan::Place place;
    Found found = Found::Nothing; // what lies at the destination now
    bool write = false;
    bool ask = false; // waiting for the operator's answer
    QString skipped;  // why a placed entry is left alone
};

struct RestoreProgress {
    int files = 0;
    int totalFiles = 0;
    qint64 bytes = 0;
    qint64 totalBytes = 0;
    QString current;
};

struct RestoreOutcome {
    int restored = 0;
    QStringList refused;  // "path: reason"
    QStringList skipped;  // "path: reason"
    QStringList failures; // whole sentences
    bool stopped = false;
    bool ok() const { return failures.isEmpty() && !stopped; }
};

// Restores a backup without any window: reads what it holds (an archive on an FTP server is
// fetched into a temporary folder first), plans every chosen entry (RestorePlan), then
// writes. A file is written under a temporary name beside its destination and takes its
// name only when whole, with its time and permissions; folders get theirs at the end, links
// are made last. No file is written through a link met on the way, and none outside its root.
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
    void decide(RestoreItem& item, const RestoreOptions& options) const;

    BackupSite site_;
    Backup backup_;
    TrustPolicy trust_;
    std::unique_ptr<QTemporaryDir> fetched_;
    QString localArchive_;
    QList<BackupEntry> entries_;
    QList<RestoreItem> items_;
};
