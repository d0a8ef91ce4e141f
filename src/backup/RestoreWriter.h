#pragma once

// One worker of a restore, writing files one after the other. Each file lands through
// util/FileLanding: under a hidden temporary name beside its destination
// (".tarvex-restaurando-PID-N.tmp", which tells the process that wrote it), named when whole
// with its stored mode (0644 when the backup keeps none) and time, replacing what the plan
// decided it may replace; a mode or time the file system refuses leaves the file as it is.
// Its folder is made first through the run's RestoreFolders, so no file is written through a
// link met on the way. A stop asked for between two steps leaves the file unwritten and the
// writer stopped. The writer keeps its failures and its count to itself; they are added to
// the outcome once every worker is done.

#include "backup/RestoreFolders.h"
#include "backup/RestoreItem.h"
#include "backup/RestoreOutcome.h"
#include "backup/RestoreTally.h"
#include "util/FileLanding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <vector>

class RestoreWriter {
public:
    // What the writers of one run share.
    struct Shared {
        RestoreFolders& folders;
        RestoreTally& tally;
        const std::atomic<bool>* stop;
        bool stopAsked() const { return stop && stop->load(); }
    };

    // `reports`: this writer runs on the calling thread, which tells the progress.
    RestoreWriter(Shared& shared, bool reports);
    ~RestoreWriter();
    RestoreWriter(const RestoreWriter&) = delete;
    RestoreWriter& operator=(const RestoreWriter&) = delete;

    // Writes the item's file from the open file `source` (`st` its fstat), copied in the
    // kernel where the file systems allow it.
    void fromFile(const RestoreItem& item, int source, const struct stat& st);
    // Writes it from the blocks `read` gives: a block's size, 0 at the end, -1 on a failure.
    void fromBlocks(const RestoreItem& item, const std::function<qint64(char*, qint64)>& read);
    // Writes it from its whole bytes.
    void fromBytes(const RestoreItem& item, const QByteArray& data);

    // A failure of this worker's share of the run, as a whole sentence.
    void fail(const QString& sentence) { failures_.append(sentence); }
    // A stop seen outside a file.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // This worker's restored files, failures and stop, added to `outcome`.
    void addTo(RestoreOutcome* outcome) const;

private:
    // Writes the bytes of a landing begun; what failed, if anything.
    using Fill = std::function<FileLanding::Failure(FileLanding&)>;
    void land(const RestoreItem& item, const Fill& fill);
    // The open folder the item's file goes to, made if need be, and the file's name there;
    // -1 with `error` when it cannot be written in.
    int folderOf(const RestoreItem& item, QByteArray* name, QString* error);

    Shared& shared_;
    const bool reports_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 16);
    // The folder the last file went to, kept open for the next: a run of files of one folder
    // opens it once.
    QString folder_;
    QString root_;
    int folderFd_ = -1;
    bool plainModes_ = false;
    QStringList failures_;
    int restored_ = 0;
    bool stopped_ = false;
};
