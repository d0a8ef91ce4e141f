// The restore engine: fetch, plan, write safely.
#include "backup/RestoreJob.h"

#include "backup/RemoteCopy.h"
#include "backup/RestoreDecision.h"
#include "backup/RestoreFolders.h"
#include "backup/RestoreFromArchive.h"
#include "backup/RestoreFromCopy.h"
#include "backup/RestoreLeftOvers.h"
#include "backup/RestoreLinkJudge.h"
#include "backup/RestoreLinks.h"
#include "backup/RestoreModes.h"
#include "backup/RestoreTally.h"
#include "backup/RestoreWriter.h"
#include "catalogue/CatalogueError.h"
#include "ftp/RunSession.h"
#include "ftp/cFTP.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QTemporaryDir>

RestoreJob::RestoreJob(BackupSite site, Backup backup, TrustPolicy trust)
    : site_(std::move(site)), backup_(std::move(backup)), trust_(trust) {}

RestoreJob::~RestoreJob() = default;

bool RestoreJob::open(QString* error) {
    // A copied folder at a server is listed there by RemoteCopy::walk, which fills `entries_`
    // itself, so BackupHistory::contents is not called on this path and `fetched_` and
    // `localArchive_` stay empty.
    if (backup_.remote && !backup_.isArchive()) {
        // A copied folder at a server is read there; its files come down only when the run
        // writes them.
        cFTP ftp;
        if (!RunSession::open(ftp, ServerAddress::parse(site_.server), site_.user, site_.password,
                              trust_, error))
            return false;
        const bool walked = RemoteCopy::walk(ftp, backup_.location, &entries_, error);
        ftp.CloseConnection();
        return walked;
    }
    if (backup_.remote) {
        // The downloaded archive lives in a temporary folder owned by `fetched_`, so it exists for
        // as long as the job keeps that folder.
        fetched_ = std::make_unique<QTemporaryDir>();
        localArchive_ = fetched_->filePath(QStringLiteral("copia.rar"));
        cFTP ftp;
        ftp.SetTransferBinary();
        if (!RunSession::open(ftp, ServerAddress::parse(site_.server), site_.user, site_.password,
                              trust_, error))
            return false;
        if (!ftp.SimpleFTPGetFile(localArchive_, backup_.location)) {
            *error = ftp.GetLastErrorMessage();
            return false;
        }
        ftp.CloseConnection();
    } else if (backup_.isArchive()) {
        localArchive_ = backup_.location;
    }
    // `sourcePath()` is the local or downloaded archive for an archive, and the backup's folder
    // otherwise. Success is read as `error` staying empty, so a caller must pass an empty string.
    entries_ = BackupHistory::contents(backup_, sourcePath(), error);
    return error->isEmpty();
}

QString RestoreJob::sourcePath() const {
    return backup_.isArchive() ? localArchive_ : backup_.location;
}

bool RestoreJob::plan(const RestoreOptions& options, QString* error) {
    items_.clear();
    RestorePlan::Origin origin;
    // The origin is read only for a restore to the original places; with a target it stays
    // default, and a catalogue failure becomes `error`.
    if (options.target.isEmpty()) {
        try {
            origin = RestorePlan::Origin::of(site_.nombre);
        } catch (const CatalogueError& failure) {
            *error = failure.description();
            return false;
        }
    }
    const QString target = options.target.isEmpty()
                               ? QString()
                               : QDir::cleanPath(PathResolver::resolve(options.target));
    for (const BackupEntry& entry : entries_) {
        RestoreItem item;
        item.entry = entry;
        // The mode bits kept depend on whether entries go back to their original places.
        item.entry.mode = RestoreModes::kept(entry, options.target.isEmpty());
        item.place = RestorePlan::place(entry, backup_.isArchive(), target, origin);
        // Unchosen entries are dropped, so an index into `items_` is not an index into `entries_`.
        if (!RestorePlan::chosen(entry, item.place, options.paths))
            continue;
        // An entry that gets no destination is still kept, with no decision made for it.
        if (!item.place.destination.isEmpty())
            RestoreDecision::decide(item, options);
        items_.append(item);
    }
    // Links are judged only once every item is in the list, because whether one is refused depends
    // on the others.
    RestoreLinkJudge::judge(items_);
    return true;
}

QList<int> RestoreJob::questions() const {
    QList<int> out;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].ask)
            out.append(i);
    return out;
}

// `item` is an index into `items_`, as returned by `questions()`; the reply alone decides whether
// the file is written.
void RestoreJob::answer(int item, bool replace) {
    items_[item].ask = false;
    items_[item].write = replace;
}

// The files the run writes, downloaded from the server into a folder of our own; from there
// they land as a local copy's do.
bool RestoreJob::fetchCopy(const QHash<QString, int>& files, const std::atomic<bool>* stop,
                           QString* root, RestoreOutcome* outcome) {
    // Assigning `fetched_` releases any temporary folder it held before.
    fetched_ = std::make_unique<QTemporaryDir>();
    if (!fetched_->isValid()) {
        outcome->failures.append(
            QStringLiteral("No se puede crear una carpeta temporal para descargar la copia: %1")
                .arg(fetched_->errorString()));
        return false;
    }
    *root = fetched_->path();
    QList<BackupEntry> wanted;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        wanted.append(items_.at(it.value()).entry);
    cFTP ftp;
    QString error;
    if (!RunSession::open(ftp, ServerAddress::parse(site_.server), site_.user, site_.password,
                          trust_, &error) ||
        !RemoteCopy::fetch(ftp, backup_.location, wanted, *root, stop, &error)) {
        // A failure that follows a stop request is counted as a stop, not as a failure.
        if (stop && stop->load())
            outcome->stopped = true;
        else
            outcome->failures.append(error);
        return false;
    }
    ftp.CloseConnection();
    return true;
}

RestoreOutcome RestoreJob::run(const std::function<void(const RestoreProgress&)>& progress,
                               const std::atomic<bool>* stop) {
    // Before anything of this restore is written under a temporary name.
    RestoreLeftOvers::removeFrom(items_);
    // The tally holds the file map and the outcome; `takeFiles()` hands the map to one writer
    // path, so it is called once per run.
    RestoreTally tally(items_, progress);
    RestoreFolders folders;
    // Folders are made before any file, and their failures go into the outcome without ending the
    // run.
    folders.makeChosen(items_, &tally.outcome().failures);
    RestoreWriter::Shared shared{folders, tally, stop};
    if (backup_.isArchive()) {
        if (!RestoreFromArchive::run(localArchive_, items_, tally.takeFiles(), shared))
            return tally.outcome();
    } else if (backup_.remote) {
        QString fetchedRoot;
        // The same map serves both the download and the copy from the downloaded folder.
        const QHash<QString, int> files = tally.takeFiles();
        if (!fetchCopy(files, stop, &fetchedRoot, &tally.outcome()))
            return tally.outcome();
        RestoreFromCopy::run(fetchedRoot, items_, files, shared);
    } else {
        RestoreFromCopy::run(backup_.location, items_, tally.takeFiles(), shared);
    }
    // After a stop, links and folder modes and times are skipped.
    if (tally.outcome().stopped)
        return tally.outcome();
    // Links come after the files, because a hard link is only made to a file that was restored.
    RestoreLinks::make(items_, &tally.outcome());
    RestoreFolders::finish(items_);
    return tally.outcome();
}
