#pragma once

// One worker of a restore, writing files one after the other. Each file lands through
// util/FileLanding: under a hidden temporary name beside its destination
// (".tarvex-restaurando-PID-N.tmp", which tells the process that wrote it), named when whole with
// its stored mode (0644 when the backup keeps none) and time, replacing what the plan decided it
// may replace; a mode or time the file system refuses leaves the file as it is. Its folder is made
// first through the run's RestoreFolders, so no file is written through a link met on the way. A
// file whose data comes out shorter than its stored size (a hole counting as data) is never named:
// it fails as incomplete in the backup. A stop asked for between two steps leaves the file
// unwritten and the writer stopped. The writer keeps its failures and its count to itself; they are
// added to the outcome once every worker is done.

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
    // The next block of an entry's data, as BackupArchive::block gives it.
    using Blocks = std::function<int(const char** data, qint64* size, qint64* offset)>;
    // Writes it from the blocks `next` gives, each at its offset. A sparse entry is written
    // as a sparse file: its holes are sought over, never written.
    void fromBlocks(const RestoreItem& item, const Blocks& next);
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
    // Writes the bytes of a landing begun; what failed, if anything. `temporary` is the name
    // the file is written under when the writer names the file itself, else empty.
    using Fill = std::function<FileLanding::Failure(FileLanding&, const QByteArray& temporary)>;
    // `seekable`: the landing is made under a temporary name of the writer's own, which the
    // fill may open again to write at any offset; the writer names the file once landed.
    void land(const RestoreItem& item, const Fill& fill, bool seekable = false);
    // The sparse entry's blocks written at their offsets into `temporary`; its size is set at
    // the end, so a hole that ends the file is one too. Fails as a read when the entry comes
    // out shorter than its stored size.
    FileLanding::Failure fillSparse(const RestoreItem& item, const QByteArray& temporary,
                                    const Blocks& next);
    // The failure of an entry whose data ends at `end`, short of its stored size; none when
    // it is whole.
    FileLanding::Failure whole(const RestoreItem& item, qint64 end);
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
    // Why the last read failed, when more is known than that it did.
    QString readProblem_;
    int restored_ = 0;
    bool stopped_ = false;
};
