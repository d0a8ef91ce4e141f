#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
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

// Runs a tool of the system to its end, `input` on its standard input; false, with the tool's
// words in `error`, when it could not start or failed.
bool runTool(const QString& program, const QStringList& args, QString* error,
             const QByteArray& input = {}, QByteArray* output = nullptr);

// True once a server on 127.0.0.1:port answers with bytes that start with `greeting`; then
// `farewell`, when given, is sent before the connection is closed.
bool loopbackGreets(quint16 port, const QByteArray& greeting, const QByteArray& farewell = {});

// A login account for a test server: no home made, the folder `home` given to it, and the
// password set. `*added` tells whether removeLoginAccount is owed, also after a failure.
bool addLoginAccount(const QString& user, const QString& home, const QString& password, bool* added,
                     QString* error);
void removeLoginAccount(const QString& user);
