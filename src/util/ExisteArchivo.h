#pragma once

#include <QString>

// True when the file (found without regard to case) can be opened for reading. A folder, a
// missing file and an unreadable file give false. The file is neither read nor changed.
bool ExisteArchivo(const QString& path);
