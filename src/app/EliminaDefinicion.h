#pragma once

#include <QString>

#include <functional>

// Removes a definition from the catalogue: its scheduled tasks first, then its selection list,
// then its header file, each step under the Abort / Retry / Ignore box, then every other file
// of it: the run log, the generated scripts and their auxiliary files, and the side files that
// the table SideFiles has go with it. Success shows nothing; files of it that could not be
// removed are named in one message at the end.
//
// The tasks go first so that a delete cut short (a kill, a power cut, an abort) leaves at worst
// a definition still listed, and deletable again, never a task that goes on running a
// definition the operator can no longer see or stop. While another definition owns the same
// file stem (StemOwner), the tasks and every file named by the stem (the scripts, their
// auxiliary files) stay: they are that definition's as well.
//
// `betweenSteps`, when given, runs after the tasks are gone and before any file is removed.
void EliminaDefinicion(const QString& nombre, const std::function<void()>& betweenSteps = {});
