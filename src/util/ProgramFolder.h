#pragma once

#include <QString>

// The program folder of the original layout is split in two here: the folder of the
// executables, and the data root that holds "Datos" and "CFG".
namespace ProgramFolder {

// $TARVEX_HOME when set; else the executable's folder when writable and not an installed
// copy; else $XDG_DATA_HOME/tarvex (~/.local/share/tarvex). Created owner-only when missing.
QString dataRoot();

// The folder of the running executable (where "TARVEX.EXE" resolves to `tarvex`).
QString executableDir();

// The folder of the data root that holds the definitions, "Datos", with its separator.
QString datos();

// Creates a folder and its missing parents owner-only; true when it exists afterwards.
bool ensureFolder(const QString& path);

} // namespace ProgramFolder
