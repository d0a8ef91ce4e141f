// tarvex-cmd --copias.
#include "cli/BackupListVerb.h"

#include "cli/BackupChoice.h"
#include "cli/DefinitionArgument.h"

namespace BackupListVerb {

namespace {

const QLatin1String kOption("--copias");

int list(const QString& nombre) {
    // A nonzero status from the check, for a name no definition has, ends the verb before the
    // history is read.
    if (const int wrong = DefinitionArgument::check(nombre))
        return wrong;
    BackupSite site;
    QList<Backup> backups;
    if (!BackupChoice::loadHistory(nombre, &site, &backups))
        return 1;
    // One tab-separated line per backup, in the order the history gives. A negative file count is
    // printed as "?".
    for (const Backup& b : backups)
        BackupChoice::out(QStringLiteral("%1\t%2\t%3 bytes\t%4 archivos\t%5")
                              .arg(b.date.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                   BackupHistory::kindText(b.kind), QString::number(b.size),
                                   b.files < 0 ? QStringLiteral("?") : QString::number(b.files),
                                   BackupChoice::where(site, b)));
    return 0;
}

} // namespace

Verb verb() {
    return {QStringLiteral("--copias NOMBRE"),
            QStringLiteral("las copias hechas de una definición"),
            QStringLiteral("--copias NOMBRE"),
            [](const QStringList& args) { return args.value(0) == kOption; },
            [](const QStringList& args) {
                // Only the option followed by exactly one name is accepted; anything else prints
                // the usage and returns 1.
                return args.size() == 2 ? list(args.at(1)) : BackupChoice::usage();
            }};
}

} // namespace BackupListVerb
