// The rule for an archive name a definition chooses.
#include "script/ArchiveNameRule.h"

#include "backup/BackupNames.h"

namespace ArchiveNameRule {

QString problem(const QString& zipName) {
    const QString typed = zipName.trimmed();
    // The script writes the name with "_" for each space.
    if (typed.isEmpty() || !BackupNames::canBeDated(BackupNames::given(QString(), typed)))
        return {};
    return QStringLiteral("El nombre de archivo \"%1\" no se puede usar: tiene la forma de los "
                          "nombres con fecha que tarvex da a las copias automáticas "
                          "(NOMBRE_BCK_ddmmaaaa), así que otra definición podría tomar el "
                          "archivo por una de sus copias y borrarlo al conservar las últimas. "
                          "Elija otro nombre.")
        .arg(typed);
}

} // namespace ArchiveNameRule
