#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --programada SCRIPT": the task scheduler's run of a definition's script, recorded in
// the definition's run log (runScheduled).
namespace ScheduledVerb {
Verb verb();
} // namespace ScheduledVerb
