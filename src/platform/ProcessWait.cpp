#include "platform/ProcessWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

void waitOneSecond(QProcess& process) {
    QCoreApplication::processEvents();
    if (process.state() == QProcess::NotRunning)
        return;
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() == QProcess::NotRunning)
        return;
    // Once the application is quitting, nested event loops no longer run, so the pass falls
    // back to a plain wait.
    if (loop.exec() == -1)
        process.waitForFinished(1000);
}
