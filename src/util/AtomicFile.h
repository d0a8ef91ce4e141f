#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the new content is written beside it under a temporary name
// ("NAME.tarvex-XXXXXX", owner-only), flushed to the disk and renamed over the old file,
// so a failure or a kill at any moment leaves either the old file or the new one. A kill
// may leave the temporary behind; its name tells it from anything else.
namespace AtomicFile {

// False on failure, with `error` saying which file and why, in Spanish ("No se pudo
// guardar el archivo «...»: no queda espacio en el disco."); the old file is untouched.
bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether a file name is one of the temporaries `save` writes.
bool isTemporaryName(const QString& fileName);

} // namespace AtomicFile
