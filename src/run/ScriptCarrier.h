#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// How a run carries out a definition's script, and what came of it: in an interpreter process
// of its own, so that a command that crashes takes only that process down.
struct ScriptOutcome {
    bool started = false;   // false: the script could not be started, and the transcript says why
    bool succeeded = false; // every line succeeded, perhaps leaving out entries
    bool skippedEntries = false; // succeeded, but entries that are not files were left out
    bool stopped = false;        // the operator stopped it: the script's later steps did not run
    QByteArray transcript;       // standard output and standard error as one stream
};

// Carries the script at `script` (a resolved path) out in tarvex-cmd beside this program, with
// Datos as its folder and its two channels merged, polled once per second while events keep
// running; `waiting` is called before each second spent waiting, at least once.
// `verifyContent`: the definition asks for the bytes of every copy to be compared. With
// `watch`, the commands' reports reach it while the script runs, and a stop it asks for is
// passed on to the interpreter.
class RunProgress;
ScriptOutcome runInInterpreterProcess(const QString& script, const std::function<void()>& waiting,
                                      bool verifyContent = false, RunProgress* watch = nullptr);
