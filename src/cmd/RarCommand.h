#pragma once

#include "cmd/ScriptCommand.h"

// RAR a [-r] ARCHIVE @LIST | NAME...: builds the archive from the files and folders named on
// the line or, one a line, in the list file ("folder\*.*" takes the folder's files, with -r
// its subfolders too). A `rar` program on PATH does the work when there is one; otherwise
// the archive is written here with the store method. A name that matches nothing is a
// warning and the rest is archived; a missing list file is a failure. An archive whose name
// starts with "-" ("RAR a -r -copia.RAR @LIST", as scripts of such definitions were written)
// is the archive, not a switch, when a list follows it.
bool rarCommand(const QStringList& args, ScriptContext& context);
