// tarvex-cmd --restaurar.
#include "cli/RestoreVerb.h"

#include "backup/RestoreJob.h"
#include "cli/BackupChoice.h"
#include "cli/DefinitionArgument.h"
#include "ftp/TrustPolicy.h"

#include <QDir>

namespace RestoreVerb {

namespace {

// The accepts of this verb compares only the first argument to it, so restore checks the other
// words itself.
const QLatin1String kOption("--restaurar");

// A backup asked for by its name (folder or archive) or by its date.
const Backup* pick(const QList<Backup>& backups, const QString& wanted) {
    // With no --copia, the first backup of the list is taken; an empty list gives nullptr.
    if (wanted.isEmpty())
        return backups.isEmpty() ? nullptr : &backups.first();
    // A name matches in any letter case. A location matches once both sides use native separators,
    // so the same path written with either separator is one.
    for (const Backup& b : backups)
        if (b.name.compare(wanted, Qt::CaseInsensitive) == 0 ||
            QDir::toNativeSeparators(b.location) == QDir::toNativeSeparators(wanted))
            return &b;
    // The text is read as a date only when no name or location matched. Each format is tried in
    // turn, and the first backup of the first day found wins.
    for (const QString& format :
         {QStringLiteral("dd/MM/yyyy"), QStringLiteral("ddMMyyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(wanted, format);
        if (!date.isValid())
            continue;
        for (const Backup& b : backups)
            if (b.date.date() == date)
                return &b;
    }
    // Neither a name nor a date matched, so restore reports the backup as missing.
    return nullptr;
}

// args is the call without "--restaurar": the definition's name, then options, then paths.
int restore(QStringList args) {
    const QString nombre = args.takeFirst();
    // A nonzero status from the definition check is returned as it stands.
    if (const int wrong = DefinitionArgument::check(nombre))
        return wrong;
    QString wanted;
    RestoreOptions options;
    // Options are read only while the next word starts with "--", and the first word that does not
    // ends them. An unknown option, or --copia or --destino given as the last word with no value,
    // gives the usage status.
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
            return BackupChoice::usage();
    }
    // Every word left after the options is a path to restore.
    options.paths = args;

    BackupSite site;
    QList<Backup> backups;
    if (!BackupChoice::loadHistory(nombre, &site, &backups))
        return 1;
    const Backup* backup = pick(backups, wanted);
    if (!backup) {
        BackupChoice::err(wanted.isEmpty()
                              ? QStringLiteral("%1 no tiene copias.").arg(nombre)
                              : QStringLiteral("%1 no tiene la copia %2.").arg(nombre, wanted));
        return 1;
    }
    // Run from a terminal or from cron alike: nobody is asked about the server.
    RestoreJob job(site, *backup, TrustPolicy::Unattended);
    QString error;
    // plan runs only after open has succeeded. Either one failing ends with 1, and the message
    // names where the backup is.
    if (!job.open(&error) || !job.plan(options, &error)) {
        BackupChoice::err(QStringLiteral("No se puede leer la copia %1: %2")
                              .arg(BackupChoice::where(site, *backup), error));
        return 1;
    }
    const RestoreOutcome outcome = job.run({}, nullptr);
    for (const QString& line : outcome.skipped)
        BackupChoice::out(QStringLiteral("Sin cambios: ") + line);
    for (const QString& line : outcome.refused)
        BackupChoice::err(QStringLiteral("Rechazado: ") + line);
    for (const QString& line : outcome.failures)
        BackupChoice::err(line);
    BackupChoice::out(QStringLiteral("Restaurados %1 archivos de la copia %2.")
                          .arg(outcome.restored)
                          .arg(BackupChoice::where(site, *backup)));
    // Refused entries alone turn the status into 2, even when ok() holds.
    return outcome.refused.isEmpty() && outcome.ok() ? 0 : 2;
}

} // namespace

Verb verb() {
    return {QStringLiteral("--restaurar NOMBRE [--copia FECHA|NOMBRE] [--destino CARPETA]\n"
                           "[--solo-faltantes] [--reemplazar] [RUTA...]"),
            QStringLiteral("restaura una copia (la más reciente, si no se dice cuál)"),
            QStringLiteral("--restaurar NOMBRE"),
            [](const QStringList& args) { return args.value(0) == kOption; },
            [](const QStringList& args) {
                // Fewer than two words means no definition name was given. mid(1) drops
                // "--restaurar" itself.
                return args.size() < 2 ? BackupChoice::usage() : restore(args.mid(1));
            }};
}

} // namespace RestoreVerb
