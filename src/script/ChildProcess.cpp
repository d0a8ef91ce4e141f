#include "script/ChildProcess.h"

#include "platform/ProcessWait.h"

#include <QDir>
#include <QProcess>

bool runAndWait(const QString& program, const QStringList& arguments,
                const QString& workingDirectory, QString* error) {
    QProcess process;
    // Nobody would see the window of the original either.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("No se puede ejecutar %1: %2")
                     .arg(QDir::toNativeSeparators(program), process.errorString());
        return false;
    }
    while (process.state() != QProcess::NotRunning)
        waitOneSecond(process);
    return true;
}
