#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

// File names follow Windows rules here: they are compared without regard to case, and both
// "\" and "/" separate components. Every open, create, copy and delete goes through resolve(),
// so "DATOS\x_LOG.txt" finds "Datos/x_Log.txt" and writing "Copia de X" when "copia de x"
// exists rewrites that file.
namespace PathResolver {

// Maps each component to the existing entry whose name matches without regard to case (an
// exact match wins; of several others, the one namesAfter() puts first). Components that
// match nothing are kept as given. The result uses "/".
QString resolve(const QString& path);

// The path with every "\" turned into "/", nothing else changed.
QString native(const QString& path);

// The rule resolve() finds an entry by, for a reader that lists a folder once and looks many
// names up in it (the definition list): an entry of exactly the name; else one whose name
// is the same without regard to case, by Qt's case folding (sameName), and of several such
// the one whose name, in the file system's bytes, comes first (comesFirst), so that the
// choice never depends on the order the folder lists them in.
bool sameName(QStringView entry, QStringView name);
bool comesFirst(const char* entryBytes, const char* otherBytes);
// A hash alike for names sameName() holds the same, folded one code point at a time without
// a folded copy.
std::size_t foldedHash(QStringView name);

} // namespace PathResolver
