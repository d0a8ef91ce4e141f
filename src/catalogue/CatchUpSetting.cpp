// Whether missed runs of a definition are caught up, in its own small file.
#include "catalogue/CatchUpSetting.h"

#include "catalogue/DefinitionFiles.h"
#include "util/ExisteArchivo.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QStringList>

namespace CatchUpSetting {

namespace {
const QLatin1String kOptedOut("NO");
}

bool read(const QString& nombre) {
    const QString path = DefinitionFiles(nombre).catchUp();
    QStringList lines;
    if (!ExisteArchivo(path) || !LineFile::readLines(path, &lines) || lines.isEmpty())
        return true;
    return lines.first().trimmed().compare(kOptedOut, Qt::CaseInsensitive) != 0;
}

bool write(const QString& nombre, bool catchUp, QString* error) {
    const QString path = DefinitionFiles(nombre).catchUp();
    if (catchUp) {
        if (ExisteArchivo(path) && !QFile::remove(PathResolver::resolve(path))) {
            if (error)
                *error = QStringLiteral("No se pudo borrar %1").arg(path);
            return false;
        }
        return true;
    }
    LineFile::Writer w;
    w.plain(kOptedOut);
    return LineFile::saveWhole(path, w.bytes(), error);
}

} // namespace CatchUpSetting
