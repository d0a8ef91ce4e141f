/*
 * Stores and reads a definition's selection list. write checks every entry first, prefixes each
 * one with DIR@ or ARC@, and replaces the file whole. read splits the file into fields and sorts
 * each one by whether it holds ARC@.
 */
#include "catalogue/SelectionList.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueValue.h"
#include "catalogue/DefinitionFiles.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"
#include "util/ProgramFolder.h"

namespace {

const QString kFile = QStringLiteral("ARC@");
const QString kFolder = QStringLiteral("DIR@");

} // namespace

QString SelectionList::problem(const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString p = CatalogueValue::problem(entry);
        if (!p.isEmpty())
            return p;
        // A path holding either prefix would be read back as a different entry, so it is refused
        // before anything is written.
        if (KeyedLine::has(entry, kFile) || KeyedLine::has(entry, kFolder))
            return QStringLiteral("La ruta «%1» contiene «ARC@» o «DIR@», que no se pueden "
                                  "guardar en la lista de archivos y carpetas.")
                .arg(entry);
    }
    return {};
}

QString SelectionList::lineFor(const QString& entry) {
    // "C:\Datos\*.* " trimmed ends in "*.*", so it gets DIR@, but the entry is still written
    // untrimmed, trailing blank included.
    const bool folder = entry.trimmed().endsWith(QLatin1String("*.*"), Qt::CaseInsensitive);
    return (folder ? kFolder : kFile) + entry;
}

bool SelectionList::write(const QString& nombre, const QStringList& entries, QString* error) {
    const QString p = problem(entries);
    if (!p.isEmpty()) {
        if (error)
            *error = p;
        return false;
    }
    LineFile::Writer writer;
    for (const QString& entry : entries)
        writer.quoted(lineFor(entry));
    // Datos is created first, so the first save in a fresh program folder does not fail for lack
    // of it.
    ProgramFolder::ensureFolder(ProgramFolder::datos());
    return LineFile::saveWhole(DefinitionFiles(nombre).selection(), writer.bytes(), error);
}

SelectionList::Entry SelectionList::parse(const QString& field) {
    if (KeyedLine::has(field, kFile))
        return {true, KeyedLine::strip(field, kFile).trimmed()};
    return {false, KeyedLine::strip(field, kFolder).trimmed()};
}

QList<SelectionList::Entry> SelectionList::read(const QString& nombre) {
    QStringList fields;
    QString error;
    if (!LineFile::readFields(DefinitionFiles(nombre).selection(), &fields, &error))
        throw CatalogueError(error);
    QList<Entry> entries;
    for (const QString& field : fields) {
        Entry entry = parse(field);
        // A blank line names nothing; as a folder entry it would become a copy of "".
        if (!entry.path.isEmpty())
            entries.append(std::move(entry));
    }
    return entries;
}
