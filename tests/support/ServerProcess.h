#pragma once

#include <QProcess>
#include <QtGlobal>

// Ends a test server: politely first, then for good.
inline void stopServerProcess(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// A port on 127.0.0.1 where nothing listens (bound and released at once).
quint16 unusedLoopbackPort();
