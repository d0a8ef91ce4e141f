#pragma once

// The hand-over between the walk of an archive's sources and the archive's writer: the walk
// opens and reads the small files, and takes their checksums, on one worker while the writer
// puts the files before them into the archive on the command's thread. Every step goes
// through in the walk's order, lines to tell included, so the transcript reads as if one
// thread had done it all.

#include "cmd/CommandSupport.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <sys/stat.h>

struct RarStep {
    enum Kind { Error, Output, Folder, File };
    explicit RarStep(Kind kind) : kind(kind) {}

    Kind kind;
    QString text;            // Error, Output: the line
    bool unreadable = false; // Error: a source was left out because it could not be read
    QString shown;           // File: the source's path, for the transcript
    QString stored;          // Folder, File: the name in the archive
    struct stat st {};       // Folder, File: the fstat of what was opened
    // File: the open source, for the writer to read (large or sparse files), or its data
    // read ahead with its checksum, or the errno that reading ahead met.
    CommandSupport::Fd fd;
    bool readAhead = false;
    QByteArray data;
    std::uint32_t crc = 0;
    int readError = 0;

    // Reads the open file of a File step when it is small enough to be held: its data and
    // checksum are then ready for the writer, and the file is closed.
    void readAheadIfSmall();
};

// A bounded queue of steps between one walk and one writer.
class RarStepQueue {
public:
    // Blocks while the steps waiting hold too much data or too many open files.
    void push(RarStep&& step);
    // Blocks until a step is there; false once the walk has ended and every step is taken.
    bool pop(RarStep* step);
    // The walk has ended.
    void close();

private:
    static std::size_t weight(const RarStep& step);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RarStep> steps_;
    std::size_t held_ = 0;
    bool closed_ = false;
};
