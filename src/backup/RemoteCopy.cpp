// Walking, fetching and removing a copy kept at an FTP or SFTP server.
#include "backup/RemoteCopy.h"

#include "ftp/cFTP.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The listing of one remote folder. GetDirectoryListing answers nothing both for an empty
// folder and for a failure; only a new error tells them apart.
bool listFolder(cFTP& ftp, const QString& folder, QList<cDirItem>* items, QString* error) {
    // The error is recorded before the call, so a stale error left by an earlier command is not
    // taken for this listing's failure.
    const quint32 codeBefore = ftp.GetLastErrorCode();
    const QString textBefore = ftp.GetLastErrorMessage();
    const cDirList* listing =
        ftp.GetDirectoryListing(RemoteCopy::join(folder, QStringLiteral("*")));
    // `items` is cleared on every path, so a failure never leaves an earlier folder's items
    // behind.
    items->clear();
    if (!listing) {
        // It is a failure only when an error is present and differs in code or text from the one
        // before.
        if (ftp.GetLastErrorCode() != 0 &&
            (ftp.GetLastErrorCode() != codeBefore || ftp.GetLastErrorMessage() != textBefore)) {
            *error = ftp.GetLastErrorMessage();
            return false;
        }
        return true;
    }
    for (const cDirItem& item : *listing)
        items->append(item);
    return true;
}

// A name the server lists that could lead out of the folder is never followed.
bool usable(const QString& name) {
    // Separators of both kinds are refused, whatever the server's own convention.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

namespace RemoteCopy {

QString join(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    // For example, join("/copias", "a") and join("/copias/", "a") both give "/copias/a", and an
    // empty folder gives "a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool walk(cFTP& ftp, const QString& root, QList<BackupEntry>* entries, QString* error) {
    entries->clear();
    error->clear();
    // A copy's files named with a leading dot are files of the copy all the same.
    ftp.SetListHidden(true);
    // The walk is breadth-first from root, which is the empty relative path. Each folder found
    // joins the queue, so a folder's entry always comes before its contents.
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString relative = pending.takeFirst();
        QList<cDirItem> items;
        // The first folder that cannot be listed ends the walk. The entries gathered so far stay
        // in `entries`, but the result is false.
        if (!listFolder(ftp, relative.isEmpty() ? root : join(root, relative), &items, error))
            return false;
        for (const cDirItem& item : std::as_const(items)) {
            if (!usable(item.Filename))
                continue;
            BackupEntry e;
            e.path = relative.isEmpty() ? item.Filename : join(relative, item.Filename);
            e.type = item.Directory ? BackupEntry::Type::Folder : BackupEntry::Type::File;
            // A folder has no size. A file listed without a valid time keeps mtimeSec 0.
            e.size = item.Directory ? 0 : item.FileSize;
            if (item.LastWriteTime.isValid())
                e.mtimeSec = item.LastWriteTime.toSecsSinceEpoch();
            entries->append(e);
            if (item.Directory)
                pending.append(e.path);
        }
    }
    return true;
}

bool fetch(cFTP& ftp, const QString& root, const QList<BackupEntry>& files, const QString& into,
           const std::atomic<bool>* stop, QString* error) {
    error->clear();
    // Binary mode so every file arrives byte for byte.
    ftp.SetTransferBinary();
    for (const BackupEntry& e : files) {
        // `stop` is checked before each entry, folders included. A download already under way is
        // finished first.
        if (stop && stop->load()) {
            *error = QStringLiteral("Detenido.");
            return false;
        }
        if (e.type != BackupEntry::Type::File)
            continue;
        // e.path is relative and "/"-separated as walk() gives it, so it lays out the same tree
        // under `into`.
        const QString local = into + QLatin1Char('/') + e.path;
        if (!QDir().mkpath(QFileInfo(local).path())) {
            *error = QStringLiteral("No se puede crear la carpeta %1.")
                         .arg(QDir::toNativeSeparators(QFileInfo(local).path()));
            return false;
        }
        if (!ftp.SimpleFTPGetFile(local, join(root, e.path))) {
            *error = QStringLiteral("No se puede descargar %1: %2")
                         .arg(join(root, e.path), ftp.GetLastErrorMessage());
            return false;
        }
    }
    return true;
}

bool remove(cFTP& ftp, const QString& root, QString* error) {
    QList<BackupEntry> entries;
    if (!walk(ftp, root, &entries, error))
        return false;
    // Files are deleted as they are met; folders wait, since a folder must be empty before it can
    // be removed.
    QStringList folders;
    for (const BackupEntry& e : std::as_const(entries)) {
        const QString path = join(root, e.path);
        if (e.type == BackupEntry::Type::Folder) {
            folders.append(path);
        } else if (!ftp.DeleteFTPFile(path)) {
            *error =
                QStringLiteral("No se puede borrar %1: %2").arg(path, ftp.GetLastErrorMessage());
            return false;
        }
    }
    // Deeper folders have longer paths: they go before the folders that hold them.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
    });
    // Root goes last because it held everything else.
    folders.append(root);
    for (const QString& folder : std::as_const(folders)) {
        if (!ftp.RemoveFTPDirectory(folder)) {
            *error = QStringLiteral("No se puede borrar la carpeta %1: %2")
                         .arg(folder, ftp.GetLastErrorMessage());
            return false;
        }
    }
    return true;
}

} // namespace RemoteCopy
