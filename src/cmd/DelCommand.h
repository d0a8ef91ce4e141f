#pragma once

#include "cmd/ScriptCommand.h"

// DEL FILE...: deletes files (a wildcard in the last part of a name deletes every match).
// A name that matches nothing, or a folder, fails; the other names are still deleted.
bool delCommand(const QStringList& args, ScriptContext& context);
