#pragma once

#include "cmd/ScriptCommand.h"

// CD [/D] PATH: makes PATH the script's current folder. As in cmd, the rest of the line is
// the path even when it holds spaces. Without a path it prints the current folder.
bool cdCommand(const QStringList& args, ScriptContext& context);
