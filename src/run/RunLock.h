#pragma once

#include "catalogue/DefinitionFiles.h"

#include <QString>

#include <chrono>

// Held while a definition runs from the task scheduler, from the catch-up or from the command
// line, so that two of them never run the same definition at once. The lock is an flock on an
// open descriptor of a file in Datos (DefinitionFiles::runLock()), created owner-only: the
// kernel lets it go the moment every process holding the descriptor is gone, so a run killed
// at any moment, or a power cut, never leaves a lock behind, and the file's content (empty,
// garbage, another version's) is never judged. The interpreter of the run inherits the
// descriptor (inheritableDescriptor), so a run whose runner was killed still holds the lock
// for as long as its interpreter lives.
//
// A lock another live run holds is never waited on without a bound; a path that is not a
// plain file (a FIFO, a link, a folder) is refused, never opened for reading or waited on.
// Either way refusal() says why, in Spanish.
class RunLock {
public:
    explicit RunLock(const DefinitionFiles& files);
    // Lets the lock go (unless an interpreter started meanwhile still holds it).
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes the lock when nobody holds it; false at once otherwise.
    bool tryTake();
    // Waits for the lock at most `bound` while another run holds it.
    bool take(std::chrono::milliseconds bound);
    // Why the last tryTake() or take() failed: "... ya se está ejecutando" when another run
    // holds it, otherwise what is wrong with the lock's file.
    QString refusal() const { return refusal_; }
    // Whether the last failure was another live run holding the lock.
    bool busy() const { return busy_; }

    // The descriptor of a lock this process holds, for the interpreter it starts to inherit;
    // -1 when it holds none.
    static int inheritableDescriptor();

private:
    bool open();
    bool attempt();

    QString nombre_;
    QString path_;
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    QString refusal_;
};
