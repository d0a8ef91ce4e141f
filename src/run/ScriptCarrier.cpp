#include "run/ScriptCarrier.h"

#include "cmd/CommandInterpreter.h"
#include "platform/ProcessWait.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QProcess>

namespace {

QString interpreterPath() {
    return ProgramFolder::executableDir() + QStringLiteral("/tarvex-cmd");
}

} // namespace

ScriptOutcome runInInterpreterProcess(const QString& script, const std::function<void()>& waiting,
                                      bool verifyContent) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QLatin1String(CommandInterpreter::kVerifyContentVariable));
    if (verifyContent)
        environment.insert(QLatin1String(CommandInterpreter::kVerifyContentVariable),
                           QStringLiteral("SI"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(PathResolver::resolve(ProgramFolder::datos()));
    ScriptOutcome outcome;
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
    const bool ended = process.exitStatus() == QProcess::NormalExit;
    outcome.skippedEntries = ended && process.exitCode() == CommandInterpreter::kSkippedEntries;
    outcome.succeeded =
        outcome.skippedEntries || (ended && process.exitCode() == CommandInterpreter::kSucceeded);
    return outcome;
}
