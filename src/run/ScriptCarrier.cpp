#include "run/ScriptCarrier.h"

#include "platform/ProcessWait.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QProcess>

namespace {

QString interpreterPath() {
    return ProgramFolder::executableDir() + QStringLiteral("/tarvex-cmd");
}

} // namespace

ScriptOutcome runInInterpreterProcess(const QString& script, const std::function<void()>& waiting) {
    QProcess process;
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
    outcome.succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return outcome;
}
