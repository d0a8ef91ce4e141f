#pragma once

#include "cmd/ScriptCommand.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Checks what XCOPY wrote, once the copy is done: every copied file must have its original's
// size and modification time, and, when the definition asks for it (verifyContent), the same
// bytes. A mismatch fails the command and names the file, so the run is not reported as a
// good backup. Kept apart from the copy, which only lists what it copied.
class CopyVerifier {
public:
    struct Copied {
        QString source;      // the original, as the copy read it
        QString destination; // the file it became
    };

    // The absolute path of `name` in the folder open as `dirFd`.
    static QString pathIn(int dirFd, const QByteArray& name);

    // Checks every file; true when all match. Counts what it checked into the context.
    static bool verify(const std::vector<Copied>& copied, ScriptContext& context);

    // For tests: runs between the copy and the check, to change a file there.
    static void setBeforeCheckForTests(std::function<void(const std::vector<Copied>&)> hook);
    // For the benchmark that weighs the check against the copy alone: no check at all.
    static void skipForBenchmarks(bool skip);
};
