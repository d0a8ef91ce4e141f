#include "run/ScriptCarrier.h"

#include "cmd/CommandInterpreter.h"
#include "cmd/InheritedLock.h"
#include "cmd/ProgressReport.h"
#include "platform/ProcessWait.h"
#include "run/CommandChannel.h"
#include "run/RunLock.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QProcess>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

QString interpreterPath() {
    return ProgramFolder::executableDir() + QStringLiteral("/tarvex-cmd");
}

// The interpreter keeps the run's lock (RunLock) for as long as it lives, and does not
// outlive the runner: a runner killed with SIGKILL takes its interpreter with it, so no copy
// goes on unrecorded beside a later run. The kernel sends the signal when the thread that
// started the child ends; the run waits for its interpreter on that same thread.
void tieToRunner(QProcess& process, QProcessEnvironment& environment) {
    const int lock = RunLock::inheritableDescriptor();
    environment.remove(QLatin1String(InheritedLock::kVariable));
    if (lock >= 0)
        environment.insert(QLatin1String(InheritedLock::kVariable), QString::number(lock));
    const pid_t runner = ::getpid();
    // Between fork and exec: only calls that are safe there.
    process.setChildProcessModifier([lock, runner] {
        if (lock >= 0)
            ::fcntl(lock, F_SETFD, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The runner died before the line above: nobody would send the signal.
        if (::getppid() != runner)
            ::_exit(127);
    });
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
    tieToRunner(process, environment);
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
