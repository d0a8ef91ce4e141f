#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --copias NOMBRE": prints a definition's backups, newest first, one a line: date,
// kind, size, files, location. 0 done; 1 when the definition or its history cannot be read; 2
// when no definition has that name.
namespace BackupListVerb {
Verb verb();
} // namespace BackupListVerb
