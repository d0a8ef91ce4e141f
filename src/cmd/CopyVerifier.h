#pragma once

#include "cmd/ScriptCommand.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// Checks what XCOPY wrote: every copied file must have its original's size and modification
// time, and, when the definition asks for it (verifyContent), the same bytes. Each file is
// checked by the worker that copied it, whole but still under its temporary name: a copy that
// does not match never takes its name, so the previous backup's file stays as it was. What was
// found is told once the copy is over, where a mismatch fails the command and names the file,
// so the run is not reported as a good backup.
class CopyVerifier {
public:
    struct Copied {
        QString source;      // the original, as the copy read it
        QString destination; // the file it became
    };
    struct Checked {
        QString source;
        QString destination;
        QString mismatch; // empty when the copy matched its original
        qint64 bytes = 0; // the copy's size
    };

    // Checks one copy: `srcFd` is the original, still open as the copy read it, and `target`
    // the name the copy lies under in the folder `dstDir` now (its temporary one). Fills `mismatch`
    // and `bytes` of `checked`. Safe from several threads at once, each with its own buffer.
    static void check(const Copied& names, int srcFd, int dstDir, const QByteArray& target,
                      bool content, std::vector<char>& buffer, Checked* checked);

    // Once the copy is over: counts what was checked into the context and names every
    // mismatch, in the order given. True when all matched.
    static bool report(const std::vector<Checked>& checked, ScriptContext& context);

    // For tests: runs between the copy of a file and its check, to change a file there, with
    // a path that reaches the copy now (under its temporary name, in a folder that may be under
    // one too). It may run on several threads at once.
    static void
    setBeforeCheckForTests(std::function<void(const Copied&, const QString& copyNow)> hook);
    // For the benchmark that weighs the check against the copy alone: no check at all.
    static void skipForBenchmarks(bool skip);
};
