// The folders a restore writes in.
#include "backup/RestoreFolders.h"

#include "backup/RestoreSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using RestoreSupport::failure;

bool RestoreFolders::make(const QString& folder, const QString& root, QString* error) {
    // Root is made with mkpath and taken as it is: links inside root's own path are not checked.
    if (!QDir().mkpath(root)) {
        *error = failure(QStringLiteral("No se puede crear la carpeta"), root, errno);
        return false;
    }
    // When folder is root itself, rel is "." and nothing below root needs making.
    const QString rel = QDir(root).relativeFilePath(folder);
    if (rel == QLatin1String("."))
        return true;
    QString path = root;
    // Each step below root is checked in turn, from the top down, so no part between root and
    // folder may be a link.
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
                *error = QStringLiteral("%1 no es una carpeta: no se escribe a través de ella.")
                             .arg(QDir::toNativeSeparators(path));
                return false;
            }
            continue;
        }
        // EEXIST is accepted, so a folder made by someone else between the lstat and the mkdir is
        // not an error.
        if (::mkdir(QFile::encodeName(path).constData(), 0755) != 0 && errno != EEXIST) {
            *error = failure(QStringLiteral("No se puede crear la carpeta"), path, errno);
            return false;
        }
    }
    return true;
}

bool RestoreFolders::ready(const QString& folder, const QString& root, QString* error) {
    // A NUL cannot occur in a path, so it separates root from folder without any ambiguity.
    const QString key = root + QLatin1Char('\0') + folder;
    // The lock is held through make(), so two writers never make the same folder at once. Only
    // successes are remembered, so a failed folder is tried again on the next call.
    const std::lock_guard lock(mutex_);
    if (ready_.contains(key))
        return true;
    if (!make(folder, root, error))
        return false;
    ready_.insert(key);
    return true;
}

void RestoreFolders::makeChosen(const QList<RestoreItem>& items, QStringList* failures) {
    for (const RestoreItem& item : items) {
        QString error;
        // Only folders chosen for writing are made ahead; any other folder is made when a file
        // inside it needs it.
        if (item.write && item.entry.type == BackupEntry::Type::Folder &&
            !ready(item.place.destination, item.place.root, &error))
            failures->append(error);
    }
}

void RestoreFolders::finish(const QList<RestoreItem>& items) {
    QList<const RestoreItem*> folders;
    for (const RestoreItem& item : items)
        if (item.entry.type == BackupEntry::Type::Folder && item.write)
            folders.append(&item);
    // Sorting by length puts each child before its parent, because a child's path is always longer
    // than its parent's.
    std::sort(folders.begin(), folders.end(), [](const RestoreItem* a, const RestoreItem* b) {
        return a->place.destination.size() > b->place.destination.size();
    });
    for (const RestoreItem* item : folders) {
        const QByteArray dest = QFile::encodeName(item->place.destination);
        // The mode goes on before the times, so the times set last are the ones that stay. chmod's
        // result is not checked.
        if (item->entry.hasMode)
            ::chmod(dest.constData(), item->entry.mode);
        RestoreSupport::setTimes(dest, item->entry);
    }
}
