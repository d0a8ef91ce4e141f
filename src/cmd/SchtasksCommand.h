#pragma once

#include "cmd/ScriptCommand.h"

// SCHTASKS of the scripts, on the crontab (CronScheduler):
//   /Create /TN NAME /SC DAILY /ST HH:MM[:SS] /TR SCRIPT [/ru USER] [/F]
//   /Create /TN NAME /TR SCRIPT /SC WEEKLY /D MON[,TUE...] /ST HH:MM[:SS]
//   /Delete /TN NAME /F
// Switches in any case. /RP is accepted and ignored: cron needs no password.
bool schtasksCommand(const QStringList& args, ScriptContext& context);
