#pragma once

#include "cli/Verb.h"

#include <QString>

// "tarvex-cmd --ejecutar NOMBRE": runs a definition now as the window's "BackUp" does (run
// log, report). The transcript goes to standard output. Returns 0 when the run succeeded, 1
// when it failed or its run lock (RunLock) cannot be taken: another run of it is under way, or
// the lock's file is not a plain file (said on standard error; never waited for); 2 when no
// definition has that name (said on standard error; nothing ran).
class RunNowCommand {
public:
    static int run(const QString& nombre);
    // The call "tarvex-cmd" takes for it, and its help.
    static Verb verb();
};
