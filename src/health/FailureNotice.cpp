// Which failures reach the operator's desktop, and how often.
#include "health/FailureNotice.h"

#include "catalogue/DefinitionFiles.h"
#include "catalogue/NoticeStamp.h"
#include "catalogue/TaskSchedule.h"
#include "platform/DesktopNotice.h"

namespace FailureNotice {

void runFailed(const QString& nombre) {
    DesktopNotice::announce(
        QStringLiteral("Falló la copia de seguridad \"%1\"").arg(nombre),
        QStringLiteral("La copia programada no se pudo hacer. El detalle está en %1.")
            .arg(DefinitionFiles(nombre).transcriptName()));
}

bool quiet(const DefinitionListing::Row& row, const QDateTime& now) {
    if (!row.schedule)
        return false;
    const TaskSchedule& schedule = *row.schedule;
    if (!schedule.daily && schedule.days.isEmpty())
        return false;
    // The run log keeps the last run only. A correct one is the last success; before a failed
    // one the last success is older still, so a week since the last run of either kind is a
    // week without success for sure (a recent failure was told on its own). Without any run,
    // the week counts from the saving.
    const QDateTime since = row.lastRun.isValid() ? row.lastRun : row.savedAt;
    return since.isValid() && since.addDays(kQuietDays) < now;
}

void quietDefinitions(const QList<DefinitionListing::Row>& rows, const QDateTime& now) {
    for (const DefinitionListing::Row& row : rows) {
        if (!quiet(row, now) || NoticeStamp::read(row.storedName()) == now.date())
            continue;
        const bool shown = DesktopNotice::announce(
            QStringLiteral("La copia \"%1\" lleva %2 días sin hacerse")
                .arg(row.storedName())
                .arg(kQuietDays),
            QStringLiteral("Está programada, pero no hay ninguna copia correcta desde hace más de "
                           "%1 días. Abra tarvex para ver por qué.")
                .arg(kQuietDays));
        if (shown)
            NoticeStamp::write(row.storedName(), now.date());
    }
}

} // namespace FailureNotice
