#include "run/ScriptCarrier.h"

#include "cmd/CommandInterpreter.h"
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
                                      bool verifyContent, RunProgress* watch) {
    QProcess process;
    CommandChannel channel;
    QTimer poll;
    ScriptOutcome outcome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(CommandInterpreter::kVerifyContentVariable));
    if (verifyContent)
        environment.insert(QLatin1String(CommandInterpreter::kVerifyContentVariable),
                           QStringLiteral("SI"));
    if (watch && channel.open()) {
        environment.insert(QLatin1String(ProgressReport::kVariable), channel.path());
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
    process.setProcessEnvironment(environment);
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
    const bool ended = process.exitStatus() == QProcess::NormalExit;
    outcome.skippedEntries = ended && process.exitCode() == CommandInterpreter::kSkippedEntries;
    outcome.succeeded =
        outcome.skippedEntries || (ended && process.exitCode() == CommandInterpreter::kSucceeded);
    return outcome;
}
