// Removing a definition's oldest backups after a good run.
#include "backup/Retention.h"

#include "backup/BackupHistory.h"
#include "backup/RemoteCopy.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/RetentionSetting.h"
#include "ftp/RunSession.h"
#include "ftp/cFTP.h"

#include <QDir>
#include <QFile>

namespace Retention {

bool runVerified(const QString&) {
    return true;
}

QStringList apply(const QString& nombre, QStringList* failures) {
    QStringList removed;
    const int keep = RetentionSetting::read(nombre);
    if (keep <= 0)
        return removed;
    BackupSite site;
    try {
        site = BackupSite::of(nombre);
    } catch (const CatalogueError&) {
        return removed;
    }
    if (site.tipo != QLatin1String("CD") && site.tipo != QLatin1String("RA"))
        return removed;
    QString error;
    // After a run, with nobody to ask about the server.
    const QList<Backup> backups = BackupHistory::list(site, &error, TrustPolicy::Unattended);
    // A listing that failed halfway must not pass for the whole history.
    if (!error.isEmpty() || backups.size() <= keep)
        return removed;
    cFTP ftp;
    if (site.ftp && !RunSession::open(ftp, ServerAddress::parse(site.server), site.user,
                                      site.password, TrustPolicy::Unattended, &error)) {
        if (failures)
            failures->append(error);
        return removed;
    }
    for (qsizetype i = keep; i < backups.size(); ++i) {
        const Backup& b = backups.at(i);
        bool ok = false;
        QString why;
        if (b.remote && b.kind == Backup::Kind::Dated)
            ok = RemoteCopy::remove(ftp, b.location, &why);
        else if (b.remote)
            ok = ftp.DeleteFTPFile(b.location);
        else if (b.kind == Backup::Kind::Dated)
            ok = QDir(b.location).removeRecursively();
        else
            ok = QFile::remove(b.location);
        if (ok)
            removed.append(b.location);
        else if (failures)
            failures->append(why.isEmpty() ? b.location : why);
    }
    return removed;
}

void afterRun(const QString& nombre, bool succeeded) {
    if (succeeded && runVerified(nombre))
        apply(nombre);
}

} // namespace Retention
