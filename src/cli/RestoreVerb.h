#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --restaurar NOMBRE [--copia FECHA|NOMBRE_DE_ARCHIVO] [--destino CARPETA]
// [--solo-faltantes] [--reemplazar] [RUTA...]", with no window and no question asked: restores
// the newest backup (or the one named or of that date), everything (or the paths given), to
// the original places (or under CARPETA); an existing file that differs is replaced only with
// --reemplazar. 0 done; 1 nothing could be done (usage, definition, backup); 2 done, but some
// entries were refused or failed (each is named on standard error), or no definition has
// that name (nothing was done).
namespace RestoreVerb {
Verb verb();
} // namespace RestoreVerb
