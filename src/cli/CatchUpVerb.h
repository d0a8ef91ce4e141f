#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --pendientes": the catch-up of scheduled runs missed while the computer was off
// (CatchUp).
namespace CatchUpVerb {
Verb verb();
} // namespace CatchUpVerb
