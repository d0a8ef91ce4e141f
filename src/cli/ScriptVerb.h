#pragma once

#include "cli/Verb.h"

// "tarvex-cmd SCRIPT": runs a generated command script as the Windows command interpreter
// would, with the commands the generator writes, without recording it in a run log. Runs from
// cron: no display, no window.
namespace ScriptVerb {
Verb verb();
} // namespace ScriptVerb
