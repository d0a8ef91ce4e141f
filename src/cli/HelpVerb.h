#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --help" (or -h): the help built from the verbs, then the exit statuses.
namespace HelpVerb {
Verb verb();
} // namespace HelpVerb
