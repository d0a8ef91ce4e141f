/*
 * Reads a source path the way XCOPY would and turns it into a plan: a wildcard in the last part
 * selects from that part's folder, a folder alone stands for all its files, and a plain file is
 * just itself. addFolder appends a folder's matching files first, then, when recursing, records
 * each subfolder before descending into it, so parents always precede their children in `folders`.
 */
#include "cmd/FtpUploadPlan.h"

#include "cmd/CommandSupport.h"

#include <QDir>
#include <QFileInfo>

bool FtpUploadPlan::of(const QString& source, bool subfolders, FtpUploadPlan* plan,
                       QString* error) {
    *plan = FtpUploadPlan();
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const QString last = source.mid(slash + 1);
    if (CommandSupport::hasWildcard(last)) {
        const QString folder = slash < 0 ? QStringLiteral(".") : source.left(slash + 1);
        if (!QFileInfo(folder).isDir()) {
            *error = QStringLiteral("no existe la carpeta local %1.")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        plan->addFolder(folder, last, QString(), subfolders);
        return true;
    }
    const QFileInfo info(source);
    if (info.isDir()) {
        plan->addFolder(source, QStringLiteral("*.*"), QString(), subfolders);
        return true;
    }
    if (!info.isFile()) {
        *error =
            QStringLiteral("no existe el archivo local %1.").arg(QDir::toNativeSeparators(source));
        return false;
    }
    // A lone file goes to the remote folder under its own name only.
    plan->files.append({source, info.fileName()});
    return true;
}

void FtpUploadPlan::addFolder(const QString& localDir, const QString& pattern,
                              const QString& remoteDir, bool subfolders) {
    const QDir dir(localDir);
    // An empty remoteDir is the top level: names there get no prefix, so "x.txt" rather than
    // "/x.txt".
    const QString prefix = remoteDir.isEmpty() ? QString() : remoteDir + QLatin1Char('/');
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        if (entry.isFile() && CommandSupport::matchesWildcard(entry.fileName(), pattern))
            files.append({entry.filePath(), prefix + entry.fileName()});
    if (!subfolders)
        return;
    for (const QFileInfo& entry : entries) {
        // A link to a folder could lead back up the tree: it is sent as nothing.
        if (!entry.isDir() || entry.isSymLink())
            continue;
        folders << prefix + entry.fileName();
        addFolder(entry.filePath(), pattern, prefix + entry.fileName(), true);
    }
}
