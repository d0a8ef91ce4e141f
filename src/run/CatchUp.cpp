// The catch-up of scheduled runs missed while the computer was off.
#include "run/CatchUp.h"

#include "catalogue/CatalogueError.h"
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

// One line of the pass that is not a run's, on `stream`.
void say(std::FILE* stream, const QString& line) {
    std::fputs((QStringLiteral("tarvex-cmd: ") + line).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// One definition's catch-up. Returns 1 when a run it made failed or it could not be judged,
// 0 otherwise.
int catchUpOne(RunAttention::Judge& judge, const DefinitionListing::Row& row) {
    RunAttention::Facts facts = RunAttention::Facts::of(row);
    if (!judge.missedDue(facts).isValid() || !CatchUpSetting::read(row.storedName()))
        return 0;
    const DefinitionFiles files(row.storedName());
    // Read before the lock is taken, so that a definition deleted meanwhile leaves no lock.
    const Definicion d = Definicion::load(row.storedName());
    RunLock lock(files);
    if (!lock.tryTake()) {
        // Named: a lock's file that is not a plain file would keep the definition waiting
        // unseen. Another run under way is no failure of this pass.
        say(lock.busy() ? stdout : stderr,
            lock.refusal() + QStringLiteral(" No se hace ahora su copia pendiente.\n"));
        return lock.busy() ? 0 : 1;
    }
    facts.lastRun = lastRunNow(files);
    const QDateTime due = judge.missedDue(facts);
    if (!due.isValid())
        return 0;
    // Not a failure: the next check tries again, and the list says why it waits. Nothing
    // is printed, or cron would mail the operator every quarter of an hour.
    const QString why = Definicion::isYes(d.UsaFtp.trimmed())
                            ? DestinationReach::whyNotServer(d.ServerRed.trimmed())
                            : RunGuard::destinationRefusal(files, d.Destino);
    WaitingNote::write(row.storedName(), why);
    if (!why.isEmpty())
        return 0;
    announce(row.storedName(), due);
    if (runUnwatched(files) != 0) {
        FailureNotice::runFailed(row.storedName());
        return 1;
    }
    return 0;
}

} // namespace

int CatchUp::run() {
    RunAttention::Judge judge(Clock::current().now(), QTimeZone::systemTimeZone());
    int status = 0;
    for (const DefinitionListing::Row& row : DefinitionListing::read()) {
        // Each definition on its own: one deleted or damaged while the pass goes on is named
        // and passed over, and the others are still caught up.
        try {
            status |= catchUpOne(judge, row);
        } catch (const CatalogueError& error) {
            const bool gone = !QFileInfo::exists(
                PathResolver::resolve(DefinitionFiles(row.storedName()).header()));
            say(stderr, gone ? QStringLiteral("La definición \"%1\" ya no existe; se sigue con "
                                              "las demás.\n")
                                   .arg(row.storedName())
                             : QStringLiteral("No se puede leer la definición \"%1\": %2 Se "
                                              "sigue con las demás.\n")
                                   .arg(row.storedName(), error.description()));
            if (!gone)
                status = 1;
        }
    }
    FailureNotice::quietDefinitions(DefinitionListing::read(), Clock::current().now());
    return status;
}
