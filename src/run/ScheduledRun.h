#pragma once

#include "catalogue/DefinitionFiles.h"

#include <QString>

#include <optional>

// A run started by the task scheduler ("tarvex-cmd --programada SCRIPT"). When the script is
// the generated script of a definition in Datos, the definition is found once and run as the
// window runs it, so its run log and transcript show the scheduled run like any other, and
// what the script printed still reaches the scheduler's own output. The script is carried
// out by an interpreter process of its own, as the window's run does: a command that crashes
// takes only that process down, and the run is still recorded as failed and reported. Any
// other script is refused unrun, with the reason on standard error (status 1): a task that
// outlived its definition stops instead of copying unrecorded. Returns the exit status. A
// run of the same definition under way elsewhere (RunLock) is waited for half an hour at most;
// then, or when the lock's file is not a plain file, the run is not made, with the reason on
// standard error (status 1).
int runScheduled(const QString& script);

// The definition whose generated script `script` is: the one its stem names
// (StemOwner::definitionOf) whose script in Datos is this very file.
std::optional<DefinitionFiles> scheduledDefinition(const QString& script);

// Runs a definition as the window runs it, with nobody watching: recorded in its run log and
// transcript, and what the script printed goes to standard output. The caller holds its
// RunLock. Returns the exit status: 0 when the run succeeded, 1 when it did not.
int runUnwatched(const DefinitionFiles& files);
