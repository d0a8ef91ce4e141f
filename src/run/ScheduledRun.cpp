#include "run/ScheduledRun.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/ObtieneDato.h"
#include "catalogue/StaleTemporaries.h"
#include "catalogue/StemOwner.h"
#include "cmd/CommandInterpreter.h"
#include "health/FailureNotice.h"
#include "run/EjecutarBck.h"
#include "run/RunGuard.h"
#include "run/RunLock.h"
#include "util/PathResolver.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr auto kScheduledLockWait = std::chrono::minutes(30);

// Nobody watches a scheduled run: the outcome goes to the run log, not to a window.
class Unwatched : public RunProgress {
public:
    void showRunText(const QString&) override {}
    void setRunValue(int) override {}
};

QString canonical(const QString& path) {
    return QFileInfo(PathResolver::resolve(path)).canonicalFilePath();
}

} // namespace

std::optional<DefinitionFiles> scheduledDefinition(const QString& script) {
    const QString stem = DefinitionFiles::stemOfScript(QFileInfo(script).fileName());
    if (stem.isEmpty())
        return std::nullopt;
    const DefinitionFiles files(StemOwner::definitionOf(stem));
    if (files.nombre().isEmpty() || !QFileInfo(PathResolver::resolve(files.header())).isFile())
        return std::nullopt;
    // The window runs the script in Datos; a script of that name anywhere else is not this
    // definition's, and running the definition instead would run another file.
    const QString own = canonical(files.script());
    if (own.isEmpty() || own != QFileInfo(script).canonicalFilePath())
        return std::nullopt;
    return files;
}

int runScheduled(const QString& script) {
    // A machine that only runs scheduled backups may never open the window, which clears
    // what a killed save left behind; the scheduled run does it too.
    StaleTemporaries::removeFromDataFolders();
    const std::optional<DefinitionFiles> files = scheduledDefinition(script);
    if (!files) {
        // A task left behind by a deleted definition, or one written by hand: copying without
        // a record would hide it for ever, so it stops here and cron mails the reason.
        std::fprintf(stderr,
                     "tarvex-cmd: %s no es el script de ninguna definición de Datos; no se "
                     "ejecuta. Si la definición se eliminó, quite su tarea con \"crontab -e\".\n",
                     QFile::encodeName(script).constData());
        return 1;
    }
    // Two tasks of one definition may fall on the same minute: the later waits for the
    // earlier, but not for ever.
    RunLock lock(*files);
    if (!lock.take(kScheduledLockWait)) {
        std::fputs((QStringLiteral("tarvex-cmd: ") + lock.refusal() +
                    QStringLiteral(" No se hace esta ejecución programada.\n"))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        if (!lock.busy())
            FailureNotice::runFailed(files->nombre());
        return 1;
    }
    const int status = runUnwatched(*files);
    if (status != 0)
        FailureNotice::runFailed(files->nombre());
    return status;
}

int runUnwatched(const DefinitionFiles& files) {
    QString destino;
    try {
        destino = ObtieneDato(files.nombre(), QStringLiteral("DESTINO"));
    } catch (const CatalogueError&) {
        // The header went away after it was found: the run is still made and logged, with
        // nothing to count.
    }
    Unwatched progress;
    // What the run printed goes on to cron's mail even when its transcript file could not be
    // written: a full disk must not pass off the previous run's text as this one's.
    QByteArray transcript;
    const bool succeeded = EjecutarBck(progress, files, destino, &transcript);
    std::fwrite(transcript.constData(), 1, std::size_t(transcript.size()), stdout);
    std::fflush(stdout);
    if (!succeeded)
        return CommandInterpreter::kFailed;
    return RunGuard::skippedIn(transcript).isEmpty() ? CommandInterpreter::kSucceeded
                                                     : CommandInterpreter::kSkippedEntries;
}
