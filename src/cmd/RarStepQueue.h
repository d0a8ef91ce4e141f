#pragma once

// The hand-over between the walk of an archive's sources and the archive's writer: the walk
// finds, opens and, once written, closes the files on a worker of its own, while the writer
// reads the files before them straight into the archive on the command's thread. (Reading small
// files ahead on the walk's side was measured slower: the walk then did most of the work, and the
// copy into a buffer of their own cost more than it saved.) Every step goes through in the walk's
// order, lines to tell included, so the transcript reads as if one thread had done it all.

#include "cmd/CommandSupport.h"
#include "util/BoundedQueue.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

struct RarStep {
    enum Kind { Error, Output, Folder, File, Nothing };
    explicit RarStep(Kind kind) : kind(kind) {}

    Kind kind;
    QString text;            // Error, Output: the line
    bool unreadable = false; // Error: a source was left out because it could not be read
    QString shown;     // File: the source's path, for the transcript; Error: the entry left out
    QString stored;    // Folder, File: the name in the archive
    struct stat st {}; // Folder, File: the fstat of what was opened
    // File, named only: the folder holding it and its name there.
    std::shared_ptr<const CommandSupport::Fd> folder;
    QByteArray name;
    // File, opened: the source for the writer to read.
    CommandSupport::Fd fd;
};

// A bounded queue of bundles of steps between one walk and one writer. One hand-over a file
// would cost more in waking the other side than a small file costs to read.
class RarStepQueue {
public:
    // `prepare` opens the files of a bundle, on the walk's side.
    explicit RarStepQueue(std::function<void(std::vector<RarStep>&)> prepare);

    // The walk's side: adds a step, handing the bundle over, prepared, once it is full;
    // blocks while too many bundles wait.
    void add(RarStep&& step);
    // The walk has ended: hands over what is left.
    void close();
    // The writer's side: the next bundle in the walk's order, once there is one; false once
    // the walk has ended and every bundle is taken.
    bool take(std::vector<RarStep>* bundle);
    // The writer's side: a bundle written. The walk closes its files, and frees the rest of
    // it, when it next hands one over: closing took a fifth of the writer's time, and the
    // writer is the busier side. The writer frees it itself once the walk has ended, or when
    // enough wait already, so that the files held open stay few.
    void giveBack(std::vector<RarStep>&& bundle);

private:
    void handOver();
    // The walk's side: frees the bundles given back.
    void freeSpent();

    std::function<void(std::vector<RarStep>&)> prepare_;
    std::vector<RarStep> filling_; // the walk's own
    BoundedQueue<std::vector<RarStep>> bundles_;
    std::mutex spentMutex_;
    std::vector<std::vector<RarStep>> spent_;
    bool walkEnded_ = false;
};
