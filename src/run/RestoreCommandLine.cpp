// tarvex-cmd --copias and --restaurar.
#include "run/RestoreCommandLine.h"

#include "catalogue/BackupHistory.h"
#include "catalogue/CatalogueError.h"
#include "run/RestoreJob.h"

#include <QDir>
#include <QLocale>

#include <cstdio>

namespace {

const QLatin1String kList("--copias");
const QLatin1String kRestore("--restaurar");

void out(const QString& line) {
    // Lines go out through the local 8-bit encoding (qPrintable), each ended by a newline.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

void err(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
}

int usage() {
    err(QStringLiteral("Uso: tarvex-cmd --copias NOMBRE\n"
                       "     tarvex-cmd --restaurar NOMBRE [--copia FECHA|NOMBRE_DE_ARCHIVO] "
                       "[--destino CARPETA] [--solo-faltantes] [--reemplazar] [RUTA...]"));
    // The usage text always ends the command with status 1.
    return 1;
}

// False, after a message on standard error, either when the definition cannot be read or when
// listing left an error text, even if some backups were listed.
bool loadHistory(const QString& nombre, BackupSite* site, QList<Backup>* backups) {
    try {
        *site = BackupSite::of(nombre);
    } catch (const CatalogueError& failure) {
        err(QStringLiteral("No se puede leer la definición %1: %2")
                .arg(nombre, failure.description()));
        return false;
    }
    QString error;
    *backups = BackupHistory::list(*site, &error);
    if (!error.isEmpty()) {
        err(QStringLiteral("No se pueden listar las copias de %1: %2").arg(nombre, error));
        return false;
    }
    return true;
}

QString where(const BackupSite& site, const Backup& b) {
    if (b.remote)
        return QStringLiteral("ftp://%1%2").arg(site.server, b.location);
    return QDir::toNativeSeparators(b.location);
}

int list(const QString& nombre) {
    BackupSite site;
    QList<Backup> backups;
    if (!loadHistory(nombre, &site, &backups))
        return 1;
    for (const Backup& b : backups)
        out(QStringLiteral("%1\t%2\t%3 bytes\t%4 archivos\t%5")
                .arg(b.date.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                     BackupHistory::kindText(b.kind), QString::number(b.size),
                     b.files < 0 ? QStringLiteral("?") : QString::number(b.files), where(site, b)));
    return 0;
}

// A backup asked for by its name (folder or archive) or by its date.
const Backup* pick(const QList<Backup>& backups, const QString& wanted) {
    // With nothing asked for, the first backup of the list is taken: the same one --copias prints
    // first.
    if (wanted.isEmpty())
        return backups.isEmpty() ? nullptr : &backups.first();
    // Names are compared without regard to case, locations after normalizing separators. These are
    // tried before dates, so a name that also reads as a date is taken as a name.
    for (const Backup& b : backups)
        if (b.name.compare(wanted, Qt::CaseInsensitive) == 0 ||
            QDir::toNativeSeparators(b.location) == QDir::toNativeSeparators(wanted))
            return &b;
    // The formats are tried in this order. For the first one that parses, the first backup of that
    // day in list order is taken; other backups of the same day are reachable only by name.
    for (const QString& format :
         {QStringLiteral("dd/MM/yyyy"), QStringLiteral("ddMMyyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(wanted, format);
        if (!date.isValid())
            continue;
        for (const Backup& b : backups)
            if (b.date.date() == date)
                return &b;
    }
    return nullptr;
}

int restore(QStringList args) {
    const QString nombre = args.takeFirst();
    QString wanted;
    RestoreOptions options;
    // Options are read only while they lead and start with "--"; everything after them is a path
    // to restore. "--copia" or "--destino" with no value following, or an unknown option, ends
    // with the usage text.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--copia") && !args.isEmpty())
            wanted = args.takeFirst();
        else if (option == QLatin1String("--destino") && !args.isEmpty())
            options.target = QDir(args.takeFirst()).absolutePath();
        else if (option == QLatin1String("--solo-faltantes"))
            options.onlyMissing = true;
        else if (option == QLatin1String("--reemplazar"))
            options.existing = RestoreOptions::Existing::Replace;
        else
            return usage();
    }
    // No paths means everything in the backup; RestorePlan::chosen receives the list as given.
    options.paths = args;

    BackupSite site;
    QList<Backup> backups;
    if (!loadHistory(nombre, &site, &backups))
        return 1;
    const Backup* backup = pick(backups, wanted);
    if (!backup) {
        err(wanted.isEmpty() ? QStringLiteral("%1 no tiene copias.").arg(nombre)
                             : QStringLiteral("%1 no tiene la copia %2.").arg(nombre, wanted));
        return 1;
    }
    RestoreJob job(site, *backup);
    QString error;
    // open fetches or reads the backup's contents; plan decides each entry. Either failing ends
    // with status 1 before anything is written.
    if (!job.open(&error) || !job.plan(options, &error)) {
        err(QStringLiteral("No se puede leer la copia %1: %2").arg(where(site, *backup), error));
        return 1;
    }
    // No progress callback and no stop flag: the run goes to its end.
    const RestoreOutcome outcome = job.run({}, nullptr);
    for (const QString& line : outcome.skipped)
        out(QStringLiteral("Sin cambios: ") + line);
    for (const QString& line : outcome.refused)
        err(QStringLiteral("Rechazado: ") + line);
    for (const QString& line : outcome.failures)
        err(line);
    out(QStringLiteral("Restaurados %1 archivos de la copia %2.")
            .arg(outcome.restored)
            .arg(where(site, *backup)));
    // Status 2 when any entry was refused or the outcome reports a failure, even though other
    // files were restored.
    return outcome.refused.isEmpty() && outcome.ok() ? 0 : 2;
}

} // namespace

namespace RestoreCommandLine {

bool handles(const QStringList& args) {
    // Only the first argument decides; "--copias" elsewhere on the line is not looked for.
    return !args.isEmpty() && (args.first() == kList || args.first() == kRestore);
}

int run(const QStringList& args) {
    // Both commands need at least the definition name; "--copias" takes nothing after it.
    if (args.size() < 2)
        return usage();
    if (args.first() == kList)
        return args.size() == 2 ? list(args.at(1)) : usage();
    // The option is dropped, so restore sees the definition name first.
    return restore(args.mid(1));
}

} // namespace RestoreCommandLine
