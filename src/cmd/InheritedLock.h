#pragma once

// The run lock an interpreter inherits from the run that started it. The run passes its
// locked descriptor on, open, so that the lock lasts as long as the interpreter does, even
// when the runner is killed; the variable kVariable tells its number. The interpreter must
// not pass it on in turn: a program a script starts ("start") may outlive the run by hours
// and would hold the definition locked meanwhile.
namespace InheritedLock {

inline constexpr char kVariable[] = "TARVEX_BLOQUEO_FD";

// Marks the inherited descriptor close-on-exec and drops the variable; once, at the start of
// the interpreter. Without the variable, nothing is done.
void keepFromChildren();

} // namespace InheritedLock
