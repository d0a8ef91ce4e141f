// The reason a definition's tasks could not be registered, in its own small file.
#include "catalogue/TaskRegistration.h"

#include "catalogue/DefinitionFiles.h"
#include "util/ExisteArchivo.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QStringList>

namespace TaskRegistration {

void record(const QString& nombre, const QString& reason) {
    const QString path = DefinitionFiles(nombre).taskFailure();
    if (reason.isEmpty()) {
        if (ExisteArchivo(path))
            QFile::remove(PathResolver::resolve(path));
        return;
    }
    LineFile::Writer w;
    for (const QString& line : reason.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        w.plain(line);
    LineFile::saveWhole(path, w.bytes());
}

QString failure(const QString& nombre) {
    const QString path = DefinitionFiles(nombre).taskFailure();
    QStringList lines;
    if (!ExisteArchivo(path) || !LineFile::readLines(path, &lines))
        return {};
    return lines.join(QLatin1Char('\n'));
}

} // namespace TaskRegistration
