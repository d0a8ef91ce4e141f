/*
 * Runs a program and waits for it without a time limit, dropping its standard output and gathering
 * its standard error as it arrives, then returns in one ChildOutcome whether it started, crashed
 * or exited, with what code and what error text.
 */
#include "script/ChildProcess.h"

#include "platform/ProcessWait.h"

#include <QDir>
#include <QProcess>

ChildOutcome runAndWait(const QString& program, const QStringList& arguments,
                        const QString& workingDirectory) {
    ChildOutcome outcome;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // A -1 wait lasts as long as the start takes; when it fails, only startError is set and
    // started stays false.
    if (!process.waitForStarted(-1)) {
        outcome.startError = QStringLiteral("No se puede ejecutar %1: %2")
                                 .arg(QDir::toNativeSeparators(program), process.errorString());
        return outcome;
    }
    outcome.started = true;
    QByteArray errors;
    // Read as it comes, so a talkative child never blocks on a full pipe.
    while (process.state() != QProcess::NotRunning) {
        waitOneSecond(process);
        errors += process.readAllStandardError();
    }
    // Picks up what the child wrote between the last poll and its exit.
    errors += process.readAllStandardError();
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.errorOutput = QString::fromLocal8Bit(errors);
    return outcome;
}
