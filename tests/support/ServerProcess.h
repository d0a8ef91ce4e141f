#pragma once

#include <QProcess>

// Ends a test server: politely first, then for good.
inline void stopServerProcess(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
