#pragma once

#include "catalogue/DefinitionFiles.h"

#include <QLockFile>

// Held while a definition runs from the task scheduler, from the catch-up or from the command
// line, so that two of them never run the same definition at once. The lock is a file in Datos
// (DefinitionFiles::runLock()); a run that died leaves it to the next taker, which finds its
// process gone.
class RunLock {
public:
    explicit RunLock(const DefinitionFiles& files);

    // Takes the lock when nobody holds it; false at once otherwise.
    bool tryTake();
    // Waits for the lock as long as another run holds it.
    bool take();

private:
    QLockFile lock_;
};
