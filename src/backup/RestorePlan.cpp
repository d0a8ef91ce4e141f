// The placing and refusing rules of a restore.
#include "backup/RestorePlan.h"

#include "catalogue/SelectionList.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool within(const QString& path, const QString& folder) {
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString clean(const QString& path) {
    return QDir::cleanPath(PathResolver::native(path));
}

// A link's target, taken from the folder of the link, must stay within root.
QString linkProblem(const BackupEntry& entry, const QString& destination, const QString& root) {
    const QString target = entry.linkTarget;
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) ||
        target.startsWith(QLatin1Char('\\')))
        return QStringLiteral("enlace que apunta fuera del destino (%1)").arg(target);
    const QString resolved =
        QDir::cleanPath(QFileInfo(destination).path() + QLatin1Char('/') + target);
    if (!within(resolved, root))
        return QStringLiteral("enlace que apunta fuera del destino (%1)").arg(target);
    return {};
}

RestorePlan::Place refuse(const QString& why) {
    return {QString(), QString(), why};
}

} // namespace

namespace RestorePlan {

Origin Origin::of(const QString& nombre) {
    Origin o;
    for (const SelectionList::Entry& e : SelectionList::read(nombre)) {
        QString path = clean(e.path);
        if (e.isFile) {
            o.files.append(path);
            continue;
        }
        if (path.endsWith(QLatin1String("*.*")))
            path = QDir::cleanPath(path.chopped(3));
        o.folders.append(path);
    }
    return o;
}

QString pathProblem(const QString& stored) {
    if (stored.isEmpty())
        return QStringLiteral("entrada sin nombre");
    if (stored.startsWith(QLatin1Char('/')) || stored.startsWith(QLatin1Char('\\')) ||
        (stored.size() > 1 && stored.at(1) == QLatin1Char(':')))
        return QStringLiteral("ruta absoluta");
    const QStringList parts = stored.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("ruta con \"..\"");
    return {};
}

Place place(const BackupEntry& entry, bool archive, const QString& target, const Origin& origin) {
    const QString problem = pathProblem(entry.path);
    if (!problem.isEmpty())
        return refuse(problem);
    if (entry.type == BackupEntry::Type::Other)
        return refuse(QStringLiteral("tipo de archivo especial (no admitido)"));

    Place p;
    if (!target.isEmpty()) {
        p.root = clean(target);
        p.destination = QDir::cleanPath(p.root + QLatin1Char('/') + entry.path);
    } else if (archive) {
        const QString original = QDir::cleanPath(QLatin1Char('/') + entry.path);
        for (const QString& file : origin.files)
            if (original == file)
                p = {original, QFileInfo(file).path(), QString()};
        for (const QString& folder : origin.folders)
            if (p.destination.isEmpty() && within(original, folder))
                p = {original, folder, QString()};
        // The folders above a selected one are stored too; they are there already.
        if (p.destination.isEmpty() && entry.type == BackupEntry::Type::Folder)
            return {};
        if (p.destination.isEmpty())
            return refuse(QStringLiteral("fuera de lo que la definición copia"));
    } else {
        const QString first = entry.path.section(QLatin1Char('/'), 0, 0);
        for (const QString& file : origin.files)
            if (p.destination.isEmpty() && entry.path == QFileInfo(file).fileName())
                p = {file, QFileInfo(file).path(), QString()};
        // Several folders are copied into one: the entry goes back to the one that holds
        // its name, else to the first.
        for (const QString& folder : origin.folders)
            if (p.destination.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + first))
                p = {QDir::cleanPath(folder + QLatin1Char('/') + entry.path), folder, QString()};
        if (p.destination.isEmpty() && !origin.folders.isEmpty())
            p = {QDir::cleanPath(origin.folders.first() + QLatin1Char('/') + entry.path),
                 origin.folders.first(), QString()};
        if (p.destination.isEmpty())
            return refuse(QStringLiteral("fuera de lo que la definición copia"));
    }
    if (p.destination == p.root && entry.type == BackupEntry::Type::Folder)
        return {};
    if (!within(p.destination, p.root) || p.destination == p.root)
        return refuse(QStringLiteral("fuera del destino"));
    if (entry.type == BackupEntry::Type::Link) {
        const QString why = linkProblem(entry, p.destination, p.root);
        if (!why.isEmpty())
            return refuse(why);
    }
    return p;
}

bool chosen(const BackupEntry& entry, const Place& place, const QStringList& paths) {
    if (paths.isEmpty())
        return true;
    for (const QString& wanted : paths) {
        const QString path = QDir::cleanPath(wanted);
        // A stored path takes what it holds and the folders above it; an absolute one may
        // also name the original place.
        if (within(entry.path, path) || within(path, entry.path))
            return true;
        if (QFileInfo(path).isAbsolute() && !place.destination.isEmpty() &&
            within(place.destination, clean(path)))
            return true;
    }
    return false;
}

} // namespace RestorePlan
