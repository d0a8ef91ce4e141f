#pragma once

#include "cmd/ScriptCommand.h"

// shutdown -s [-f] [-t SECONDS]: waits the given seconds (30 when not given, as on Windows)
// and then runs the machine's power-off command, the setting Platform/ShutdownCommand
// ("systemctl poweroff" when unset), through /bin/sh -c.
bool shutdownCommand(const QStringList& args, ScriptContext& context);
