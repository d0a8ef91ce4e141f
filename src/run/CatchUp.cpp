// The catch-up of scheduled runs missed while the computer was off.
#include "run/CatchUp.h"

#include "catalogue/CatchUpSetting.h"
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionListing.h"
#include "catalogue/WaitingNote.h"
#include "health/FailureNotice.h"
#include "health/RunAttention.h"
#include "run/DestinationReach.h"
#include "run/RunGuard.h"
#include "run/RunLock.h"
#include "run/ScheduledRun.h"
#include "util/Clock.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// When the run log was last written: a run that ended after the list was read counts.
QDateTime lastRunNow(const DefinitionFiles& files) {
    const QFileInfo log(PathResolver::resolve(files.runLog()));
    return log.exists() ? log.lastModified() : QDateTime();
}

void announce(const QString& nombre, const QDateTime& due) {
    const QString line =
        QStringLiteral("tarvex-cmd: se hace ahora la copia \"%1\" que no se hizo el %2 a las %3.\n")
            .arg(nombre, due.date().toString(QStringLiteral("dd/MM/yyyy")),
                 due.time().toString(QStringLiteral("HH:mm")));
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int CatchUp::run() {
    RunAttention::Judge judge(Clock::current().now(), QTimeZone::systemTimeZone());
    int status = 0;
    for (const DefinitionListing::Row& row : DefinitionListing::read()) {
        RunAttention::Facts facts = RunAttention::Facts::of(row);
        if (!judge.missedDue(facts).isValid() || !CatchUpSetting::read(row.storedName()))
            continue;
        const DefinitionFiles files(row.storedName());
        RunLock lock(files);
        if (!lock.tryTake())
            continue;
        facts.lastRun = lastRunNow(files);
        const QDateTime due = judge.missedDue(facts);
        if (!due.isValid())
            continue;
        // Not a failure: the next check tries again, and the list says why it waits. Nothing
        // is printed, or cron would mail the operator every quarter of an hour.
        const Definicion d = Definicion::load(row.storedName());
        const QString why = Definicion::isYes(d.UsaFtp.trimmed())
                                ? DestinationReach::whyNotServer(d.ServerRed.trimmed())
                                : RunGuard::destinationRefusal(files, d.Destino);
        WaitingNote::write(row.storedName(), why);
        if (!why.isEmpty())
            continue;
        announce(row.storedName(), due);
        if (runUnwatched(files) != 0) {
            status = 1;
            FailureNotice::runFailed(row.storedName());
        }
    }
    FailureNotice::quietDefinitions(DefinitionListing::read(), Clock::current().now());
    return status;
}
