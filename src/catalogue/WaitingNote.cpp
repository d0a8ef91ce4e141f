// The note of a missed run that waits for its destination.
#include "catalogue/WaitingNote.h"

#include "catalogue/DefinitionFiles.h"
#include "util/Ansi.h"
#include "util/ExisteArchivo.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QStringList>

namespace WaitingNote {

QString read(const QString& nombre) {
    const QString path = DefinitionFiles(nombre).waiting();
    QFile file(PathResolver::resolve(path));
    if (!ExisteArchivo(path) || !file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QString parse(const QByteArray& bytes) {
    const QStringList lines = LineFile::splitLines(Ansi::decode(bytes));
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

bool write(const QString& nombre, const QString& reason) {
    const QString path = DefinitionFiles(nombre).waiting();
    if (reason.isEmpty())
        return !ExisteArchivo(path) || QFile::remove(PathResolver::resolve(path));
    LineFile::Writer w;
    w.plain(QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return LineFile::saveWhole(path, w.bytes());
}

} // namespace WaitingNote
