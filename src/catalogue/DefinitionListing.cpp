#include "catalogue/DefinitionListing.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/ObtieneDato.h"
#include "util/Ansi.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace {

using DefinitionListing::Kind;
using DefinitionListing::Row;

const QString kNombre = QStringLiteral("NOMBRE:");
const QString kDestino = QStringLiteral("DESTINO:");
const QString kUltima = QStringLiteral("ULTIMAEJECUCION:");
const QString kEstado = QStringLiteral("ESTADO:");

bool isYes(const QString& value) {
    return value.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// The kind by the values ObtieneDato gives for DRIVE, DROPBOX and USAFTP: Google Drive, then
// Dropbox, then FTP, each overriding the one before.
Kind kindFromValues(const QString& drive, const QString& dropbox, const QString& ftp) {
    Kind kind = Kind::Folder;
    if (isYes(drive))
        kind = Kind::GoogleDrive;
    if (isYes(dropbox))
        kind = Kind::Dropbox;
    if (isYes(ftp))
        kind = Kind::Ftp;
    return kind;
}

// The kind from lines already read, by ObtieneDato's own rule (the first line classified
// under a key gives its value), for a header file that is the one ObtieneDato would open.
Kind kindFromLines(const QStringList& lines) {
    QString values[3];
    bool seen[3] = {};
    static const char* const keys[3] = {"DRIVE", "DROPBOX", "USAFTP"};
    for (const QString& line : lines) {
        const HeaderKey* key = classifyHeaderLine(line);
        if (!key)
            continue;
        for (int i = 0; i < 3; ++i) {
            if (!seen[i] && qstrcmp(key->logical, keys[i]) == 0) {
                seen[i] = true;
                values[i] = headerValue(line, *key);
            }
        }
        if (seen[0] && seen[1] && seen[2])
            break;
    }
    return kindFromValues(values[0], values[1], values[2]);
}

bool readFields(const QString& path, QStringList* fields) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *fields = LineFile::parseFields(Ansi::decode(file.readAll()));
    return true;
}

// Reads the name and destination of one header file. The name comes from the first
// "NOMBRE:" line and the reading stops at the first "DESTINO:" line after it; a "DESTINO:"
// met before the name is kept for this file and the reading goes on to the name.
bool readHeader(const QStringList& lines, Row* row) {
    bool named = false;
    bool destined = false;
    for (const QString& line : lines) {
        if (KeyedLine::has(line, kNombre)) {
            if (named)
                continue;
            row->nombre = KeyedLine::strip(line, kNombre).trimmed();
            named = true;
        } else if (KeyedLine::has(line, kDestino) && !destined) {
            row->destino = KeyedLine::strip(line, kDestino).trimmed();
            destined = true;
        }
        if (named && destined)
            break;
    }
    return named;
}

// Files of the data folder found by name without regard to case, from one listing: asking
// the file system per definition would read the whole folder again for every entry.
class Folder {
public:
    explicit Folder(const QStringList& names) {
        exact_.reserve(names.size());
        folded_.reserve(names.size());
        for (const QString& name : names) {
            exact_.insert(name);
            folded_.insert(name.toCaseFolded(), name);
        }
    }
    // The entry the resolver would pick: the exact name first, else one differing in case.
    QString find(const QString& name) const {
        return exact_.contains(name) ? name : folded_.value(name.toCaseFolded());
    }

private:
    QSet<QString> exact_;
    QHash<QString, QString> folded_;
};

void readRunLog(const QString& path, Row* row) {
    QStringList lines;
    if (!readFields(path, &lines))
        return;
    for (const QString& line : lines) {
        if (KeyedLine::has(line, kUltima))
            row->ultimaEjecucion = KeyedLine::strip(line, kUltima).trimmed();
        else if (KeyedLine::has(line, kEstado))
            row->estado = KeyedLine::strip(line, kEstado).trimmed();
    }
}

} // namespace

DefinitionListing::Kind DefinitionListing::kindOf(const QString& nombre) {
    try {
        return kindFromValues(ObtieneDato(nombre, QStringLiteral("DRIVE")),
                              ObtieneDato(nombre, QStringLiteral("DROPBOX")),
                              ObtieneDato(nombre, QStringLiteral("USAFTP")));
    } catch (const CatalogueError&) {
        // The name read need not match a header file; such an entry shows as a folder.
        return Kind::Folder;
    }
}

QList<Row> DefinitionListing::read() {
    const QString path = PathResolver::resolve(ProgramFolder::datos());
    const QDir dir(path);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const Folder folder(names);

    QList<Row> rows;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String("CAB.txt"), Qt::CaseInsensitive))
            continue;
        QStringList lines;
        Row row;
        if (!readFields(dir.filePath(name), &lines) || !readHeader(lines, &row))
            continue;
        // The kind comes from the header of the name read, which is usually this very file;
        // then its lines already read serve, else that other header is read.
        const QString header = folder.find(row.nombre + QStringLiteral("_CAB.txt"));
        if (header == name)
            row.kind = kindFromLines(lines);
        else if (!header.isEmpty())
            row.kind = kindOf(row.nombre);
        const QString log = folder.find(row.nombre + QStringLiteral("_LOG.txt"));
        if (!log.isEmpty())
            readRunLog(dir.filePath(log), &row);
        rows.append(std::move(row));
    }
    return rows;
}
