#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// How a run carries out a definition's script, and what came of it. The run itself (progress,
// transcript file, run log) is the same whoever carries the script out.
struct ScriptOutcome {
    bool started = false; // false: the script could not be started, and the transcript says why
    bool succeeded = false;
    QByteArray transcript; // standard output and standard error as one stream
};

// Carries out the script at `script` (a resolved path) with Datos as its folder. `waiting` is
// called before each second spent waiting for it, at least once.
using ScriptCarrier =
    std::function<ScriptOutcome(const QString& script, const std::function<void()>& waiting)>;

// Carries the script out in tarvex-cmd beside this program, a process of its own whose two
// channels are merged, polled once per second while events keep running.
ScriptOutcome runInInterpreterProcess(const QString& script, const std::function<void()>& waiting);
