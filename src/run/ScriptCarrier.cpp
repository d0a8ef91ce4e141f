#include "run/ScriptCarrier.h"

#include "cmd/ProgressReport.h"
#include "platform/ProcessWait.h"
#include "run/CommandChannel.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QProcess>
#include <QTimer>

namespace {

QString interpreterPath() {
    return ProgramFolder::executableDir() + QStringLiteral("/tarvex-cmd");
}

} // namespace

ScriptOutcome runInInterpreterProcess(const QString& script, const std::function<void()>& waiting,
                                      RunProgress* watch) {
    QProcess process;
    CommandChannel channel;
    QTimer poll;
    ScriptOutcome outcome;
    if (watch && channel.open()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ProgressReport::kVariable), channel.path());
        process.setProcessEnvironment(environment);
        // More often than the wait's second, so that "Detener" is felt at once.
        QObject::connect(&poll, &QTimer::timeout, &process, [&] {
            if (channel.read())
                watch->showCommandProgress(channel.progress());
            if (!outcome.stopped && watch->stopWanted()) {
                outcome.stopped = true;
                process.terminate();
            }
        });
        poll.start(200);
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(PathResolver::resolve(ProgramFolder::datos()));
    QObject::connect(&process, &QProcess::readyRead, &process,
                     [&] { outcome.transcript += process.readAll(); });
    process.start(interpreterPath(), {script});
    if (!process.waitForStarted()) {
        outcome.transcript = QStringLiteral("No se pudo iniciar %1: %2\n")
                                 .arg(interpreterPath(), process.errorString())
                                 .toUtf8();
        return outcome;
    }
    outcome.started = true;
    do {
        waiting();
        waitOneSecond(process);
    } while (process.state() != QProcess::NotRunning);
    outcome.transcript += process.readAll();
    if (watch && channel.read())
        watch->showCommandProgress(channel.progress());
    outcome.succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return outcome;
}
