// Whether a definition's runs compare the content of every copy, in its own small file.
#include "catalogue/VerifySetting.h"

#include "catalogue/DefinitionFiles.h"
#include "util/ExisteArchivo.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QStringList>

namespace VerifySetting {

bool read(const QString& nombre) {
    const QString path = DefinitionFiles(nombre).verifyContent();
    QStringList lines;
    return ExisteArchivo(path) && LineFile::readLines(path, &lines) && !lines.isEmpty() &&
           lines.first().trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool write(const QString& nombre, bool verify, QString* error) {
    const QString path = DefinitionFiles(nombre).verifyContent();
    if (!verify) {
        if (ExisteArchivo(path))
            QFile::remove(PathResolver::resolve(path));
        return true;
    }
    LineFile::Writer w;
    w.plain(QStringLiteral("SI"));
    return LineFile::saveWhole(path, w.bytes(), error);
}

} // namespace VerifySetting
