// Reading a definition's history for the command line.
#include "cli/BackupChoice.h"

#include "catalogue/CatalogueError.h"
#include "ftp/ServerAddress.h"
#include "ftp/TrustPolicy.h"

#include <QDir>

#include <cstdio>

namespace BackupChoice {

void out(const QString& line) {
    // qPrintable converts through the local 8-bit encoding, and the line end is added before that
    // conversion.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

void err(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

int usage() {
    err(QStringLiteral("Uso: tarvex-cmd --copias NOMBRE\n"
                       "     tarvex-cmd --restaurar NOMBRE [--copia FECHA|NOMBRE_DE_ARCHIVO] "
                       "[--destino CARPETA] [--solo-faltantes] [--reemplazar] [RUTA...]"));
    return 1;
}

// Failure is judged by a non-empty error text, not by an empty list, so a definition with no
// backups still returns true. The history is listed under TrustPolicy::Unattended.
bool loadHistory(const QString& nombre, BackupSite* site, QList<Backup>* backups) {
    try {
        *site = BackupSite::of(nombre);
    } catch (const CatalogueError& failure) {
        err(QStringLiteral("No se puede leer la definición %1: %2")
                .arg(nombre, failure.description()));
        return false;
    }
    QString error;
    *backups = BackupHistory::list(*site, &error, TrustPolicy::Unattended);
    if (!error.isEmpty()) {
        err(QStringLiteral("No se pueden listar las copias de %1: %2").arg(nombre, error));
        return false;
    }
    return true;
}

QString where(const BackupSite& site, const Backup& b) {
    // A remote backup is shown as the server's URL followed by its location; a local one is shown
    // with native separators.
    if (b.remote)
        return ServerAddress::parse(site.server).url() + b.location;
    return QDir::toNativeSeparators(b.location);
}

} // namespace BackupChoice
