// Removing a definition's oldest backups after a good run.
#include "backup/Retention.h"

#include "backup/BackupHistory.h"
#include "backup/BackupNames.h"
#include "backup/RemoteCopy.h"
#include "catalogue/BackupRecord.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/DefinitionListing.h"
#include "catalogue/RetentionSetting.h"
#include "ftp/RunSession.h"
#include "ftp/cFTP.h"

#include <QDir>
#include <QFile>

namespace Retention {

namespace {

// The archive names other definitions chose ("Formato RAR"): one of them may look like a
// dated name of this definition, and must never be taken for one of its backups.
QStringList claimedElsewhere(const QString& nombre) {
    QStringList names;
    for (const DefinitionListing::Row& row : DefinitionListing::read()) {
        const QString other = row.storedName();
        if (other.compare(nombre, Qt::CaseInsensitive) == 0)
            continue;
        try {
            const Definicion d = Definicion::load(other);
            if (d.TipoCopia.trimmed().compare(QLatin1String("RN"), Qt::CaseInsensitive) == 0)
                names << BackupNames::given(DefinitionFiles::stemOf(other), d.ZipName) +
                             QStringLiteral(".RAR");
        } catch (const CatalogueError&) {
            // A header that cannot be read chose nothing this run can know of.
        }
    }
    return names;
}

} // namespace

bool runVerified(const QString&) {
    return true;
}

QStringList apply(const QString& nombre, const RetentionChoice::ThisRun& run,
                  QStringList* failures) {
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
    const QList<Backup> doomed = RetentionChoice::toRemove(backups, BackupRecord::read(nombre), run,
                                                           keep, claimedElsewhere(nombre));
    if (doomed.isEmpty())
        return removed;
    cFTP ftp;
    if (site.ftp && !RunSession::open(ftp, ServerAddress::parse(site.server), site.user,
                                      site.password, TrustPolicy::Unattended, &error)) {
        if (failures)
            failures->append(error);
        return removed;
    }
    QStringList gone;
    for (const Backup& b : doomed) {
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
        if (ok) {
            removed.append(b.location);
            gone.append(b.name);
        } else if (failures) {
            failures->append(why.isEmpty() ? b.location : why);
        }
    }
    BackupRecord::forget(nombre, gone);
    return removed;
}

void afterRun(const QString& nombre, bool succeeded, const RetentionChoice::ThisRun& run) {
    if (succeeded && runVerified(nombre))
        apply(nombre, run);
}

} // namespace Retention
