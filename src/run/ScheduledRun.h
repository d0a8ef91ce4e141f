#pragma once

#include <QString>

#include <functional>

// A run started by the task scheduler ("tarvex-cmd --programada SCRIPT"). When the script is
// the generated script of a definition in Datos, the definition is run as the window runs
// it, so its run log and transcript show the scheduled run like any other, and what the
// script printed still reaches the scheduler's own output. Any other script is run by
// `runPlain` and recorded nowhere. Returns the exit status.
int runScheduled(const QString& script, const std::function<int(const QString&)>& runPlain);

// The definition whose generated script `script` is, or an empty text.
QString scheduledDefinition(const QString& script);
