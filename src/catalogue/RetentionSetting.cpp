// The number of backups a definition keeps, in its own small file.
#include "catalogue/RetentionSetting.h"

#include "catalogue/DefinitionFiles.h"
#include "util/ExisteArchivo.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QStringList>

namespace RetentionSetting {

QString path(const QString& nombre) {
    return DefinitionFiles(nombre).retention();
}

int read(const QString& nombre) {
    QStringList lines;
    if (!ExisteArchivo(path(nombre)) || !LineFile::readLines(path(nombre), &lines) ||
        lines.isEmpty())
        return 0;
    bool ok = false;
    const int keep = lines.first().trimmed().toInt(&ok);
    return ok && keep > 0 ? keep : 0;
}

bool write(const QString& nombre, int keep, QString* error) {
    if (keep <= 0) {
        if (ExisteArchivo(path(nombre)))
            QFile::remove(PathResolver::resolve(path(nombre)));
        return true;
    }
    LineFile::Writer w;
    w.plain(QString::number(keep));
    return LineFile::saveWhole(path(nombre), w.bytes(), error);
}

} // namespace RetentionSetting
