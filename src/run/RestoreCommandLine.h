#pragma once

#include <QStringList>

// The command line of the backup history (no window, no question asked):
//   tarvex-cmd --copias NOMBRE
//       prints the backups, newest first, one a line: date, kind, size, files, location.
//   tarvex-cmd --restaurar NOMBRE [--copia FECHA|NOMBRE_DE_ARCHIVO] [--destino CARPETA]
//              [--solo-faltantes] [--reemplazar] [RUTA...]
//       restores the newest backup (or the one named or of that date), everything (or the
//       paths given), to the original places (or under CARPETA); an existing file that
//       differs is replaced only with --reemplazar.
namespace RestoreCommandLine {
// Whether the arguments (without the program) ask for one of these.
bool handles(const QStringList& args);
// Runs it: 0 done; 1 nothing could be done (usage, definition, backup); 2 done, but some
// entries were refused or failed (each is named on standard error).
int run(const QStringList& args);
} // namespace RestoreCommandLine
