#pragma once

#include <QString>

// File names follow Windows rules here: they are compared without regard to case, and both
// "\" and "/" separate components. Every open, create, copy and delete goes through resolve(),
// so "DATOS\x_LOG.txt" finds "Datos/x_Log.txt" and writing "Copia de X" when "copia de x"
// exists rewrites that file.
namespace PathResolver {

// Maps each component to the existing entry whose name matches without regard to case (an
// exact match wins). Components that match nothing are kept as given. The result uses "/".
QString resolve(const QString& path);

// The path with every "\" turned into "/", nothing else changed.
QString native(const QString& path);

} // namespace PathResolver
