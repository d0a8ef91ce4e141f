#pragma once

// The hand-over between the walk of an archive's sources and the archive's writer: the walk
// opens the files it finds, reads the small ones whole and takes their checksums on a worker
// of its own, while the writer puts the files before them into the archive on the command's
// thread. Every step goes through in the walk's order, lines to tell included, so the
// transcript reads as if one thread had done it all.

#include "cmd/CommandSupport.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

struct RarStep {
    enum Kind { Error, Output, Folder, File, Nothing };
    explicit RarStep(Kind kind) : kind(kind) {}

    // Files up to this size are read whole ahead of the writer; a larger one is read by the
    // writer straight into its own buffer, with its holes skipped.
    static constexpr std::size_t readAheadLimit = std::size_t(1) << 20;

    Kind kind;
    QString text;            // Error, Output: the line
    bool unreadable = false; // Error: a source was left out because it could not be read
    QString shown;     // File: the source's path, for the transcript; Error: the entry left out
    QString stored;    // Folder, File: the name in the archive
    struct stat st {}; // Folder, File: the fstat of what was opened
    // File, named only: the folder holding it and its name there.
    std::shared_ptr<const CommandSupport::Fd> folder;
    QByteArray name;
    // File, opened: the source for the writer to read, or its data read ahead with its
    // checksum, or the errno that reading ahead met.
    CommandSupport::Fd fd;
    bool readAhead = false;
    QByteArray data;
    std::uint32_t crc = 0;
    int readError = 0;

    // Reads the open file of a File step whole when it is small and `*budget` bytes allow
    // it (the budget is then lessened): its data and checksum are ready for the writer, and
    // the file is closed.
    void readAheadIfSmall(std::size_t* budget);
};

// A bounded queue of bundles of steps between one walk and one writer. One hand-over a file
// would cost more in waking the other side than a small file costs to read.
class RarStepQueue {
public:
    // What a bundle may read ahead.
    static constexpr std::size_t bundleBytes = std::size_t(2) << 20;

    // `prepare` opens and reads the files of a bundle, on the walk's side.
    explicit RarStepQueue(std::function<void(std::vector<RarStep>&)> prepare)
        : prepare_(std::move(prepare)) {}

    // The walk's side: adds a step, handing the bundle over, prepared, once it is full;
    // blocks while too many bundles wait.
    void add(RarStep&& step);
    // The walk has ended: hands over what is left.
    void close();
    // The writer's side: the next bundle in the walk's order, once there is one; false once
    // the walk has ended and every bundle is taken.
    bool take(std::vector<RarStep>* bundle);

private:
    void handOver();

    std::function<void(std::vector<RarStep>&)> prepare_;
    std::vector<RarStep> filling_; // the walk's own
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<RarStep>> bundles_;
    bool closed_ = false;
};
