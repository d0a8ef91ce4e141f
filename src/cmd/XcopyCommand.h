#pragma once

#include "cmd/ScriptCommand.h"

#include <functional>

// XCOPY SOURCE [DESTINATION] [/e] [/s] [/R] [/Y] ...: copies a file, the files of a folder, or
// the files matching a wildcard ("folder\*.*"), with /s or /e the subfolders too (/e keeps the
// empty ones). The destination is always a folder and is created when missing; existing files
// are replaced even when read-only, and never with a question. Modification times are kept.
bool xcopyCommand(const QStringList& args, ScriptContext& context);

// For tests: called on the command's thread each time a file has landed, with the count so
// far, so that a test can pull the destination away in the middle of a copy.
void setXcopyFileLandedHook(std::function<void(int copied)> hook);

// For tests: how many workers copy at once (0, the default: as many as the cores, capped).
void setXcopyWorkers(int workers);
