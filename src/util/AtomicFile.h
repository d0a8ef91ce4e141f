#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the new content is written beside it, owner-only, flushed to the
// disk and renamed over the old file, so a failure or a kill at any moment leaves either the
// old file or the new one. It is written as an unnamed file that gets a temporary name
// (".tarvex-guardando-PID-N.tmp") only for the instant before the rename, so a kill while
// writing leaves nothing behind; where the file system has no unnamed files it is written under the
// temporary name, which a kill may leave behind and which tells it from anything else: the
// program's one form of temporary names (TemporaryName).
namespace AtomicFile {

// False on failure, with `error` saying which file and why, in Spanish ("No se pudo
// guardar el archivo «...»: no queda espacio en el disco."); the old file is untouched.
bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether a file name is one of the temporaries earlier versions of `save` wrote
// ("NAME.tarvex-XXXXXX"); today's are TemporaryName's, swept by their process.
bool isTemporaryName(const QString& fileName);

// Tests only: runs after the content is on the disk, before the file gets any name.
void setBeforeNamingHook(void (*hook)());

} // namespace AtomicFile
