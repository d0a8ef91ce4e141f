/*
 * Resolves the path, rules out folders, then tries a read-only open; the QFile closes on leaving.
 */
#include "util/ExisteArchivo.h"

#include "util/PathResolver.h"

#include <QFile>
#include <QFileInfo>

bool ExisteArchivo(const QString& path) {
    if (path.isEmpty())
        return false;
    QFile file(PathResolver::resolve(path));
    if (QFileInfo(file.fileName()).isDir())
        return false;
    return file.open(QIODevice::ReadOnly);
}
