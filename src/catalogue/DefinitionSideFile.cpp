/*
 * Reads, writes and removes one side file of a definition in the Datos folder. Its name is the
 * definition's name, stem or lower-case name (by the row's rule) followed by the row's suffix.
 * Reads give empty bytes or lines when no readable file is found, and one-line reads fall back to
 * the row's default. writeLines turns an empty list into a removal, and every save goes whole
 * through LineFile::saveWhole.
 */
#include "catalogue/DefinitionSideFile.h"

#include "catalogue/DefinitionFiles.h"
#include "util/Ansi.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

// With suffix "_Aviso.txt" and the name "Diario", ByLowerName gives "diario_Aviso.txt", while
// ByName falls out of the switch and keeps "Diario_Aviso.txt".
QString DefinitionSideFile::name(const QString& nombre) const {
    switch (named) {
    case Named::ByStem:
        return DefinitionFiles::stemOf(nombre) + suffix;
    case Named::ByLowerName:
        return nombre.toLower() + suffix;
    case Named::ByName:
        break;
    }
    return nombre + suffix;
}

QString DefinitionSideFile::path(const QString& nombre) const {
    return ProgramFolder::datos() + name(nombre);
}

bool DefinitionSideFile::matches(QStringView fileName) const {
    return fileName.endsWith(suffix, Qt::CaseInsensitive);
}

QByteArray DefinitionSideFile::bytes(const QString& nombre) const {
    QFile file(PathResolver::resolve(path(nombre)));
    // A folder at the resolved path, or a file that will not open, gives empty bytes, the same as
    // no file at all.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList DefinitionSideFile::lines(const QString& nombre) const {
    QStringList lines;
    if (!LineFile::readLines(path(nombre), &lines))
        return {};
    return lines;
}

QString DefinitionSideFile::firstLine(const QStringList& lines) const {
    // Only an empty list takes the fallback: a file whose first line is blank yields an empty
    // text.
    return lines.isEmpty() ? QString(fallback) : lines.first().trimmed();
}

QString DefinitionSideFile::line(const QString& nombre) const {
    return firstLine(lines(nombre));
}

QString DefinitionSideFile::lineOf(const QByteArray& bytes) const {
    return firstLine(LineFile::splitLines(Ansi::decode(bytes)));
}

bool DefinitionSideFile::save(const QString& nombre, const QByteArray& bytes,
                              QString* error) const {
    return LineFile::saveWhole(path(nombre), bytes, error);
}

bool DefinitionSideFile::writeLines(const QString& nombre, const QStringList& lines,
                                    QString* error) const {
    // Removing instead of writing keeps the rule that a side file exists only while it holds
    // something.
    if (lines.isEmpty())
        return remove(nombre, error);
    LineFile::Writer writer;
    for (const QString& line : lines)
        writer.plain(line);
    return save(nombre, writer.bytes(), error);
}

bool DefinitionSideFile::remove(const QString& nombre, QString* error) const {
    const QString resolved = PathResolver::resolve(path(nombre));
    // A folder under the name holds no value of ours: it reads as the default already.
    if (!QFileInfo(resolved).isFile())
        return true;
    // ENOENT means the file went away between the check and the unlink, which still counts as
    // removed.
    if (::unlink(QFile::encodeName(resolved).constData()) == 0 || errno == ENOENT)
        return true;
    // errno is kept before the message is built, since the Qt calls that follow may change it.
    const int failure = errno;
    if (error)
        *error = QStringLiteral("No se pudo borrar el archivo «%1»: %2.")
                     .arg(QDir::toNativeSeparators(resolved), SystemError::describe(failure));
    return false;
}
