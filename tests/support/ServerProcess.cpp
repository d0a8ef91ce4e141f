/*
 * Helpers shared by the test servers. A free loopback port is found by binding to port 0, system
 * tools are run to completion through QProcess, and a server is probed by reading its first bytes.
 * The account helpers are built on runTool.
 */
#include "support/ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

quint16 unusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    // Binding to port 0 lets the system choose a free port, which getsockname reads back. The
    // socket is then closed, so another process may take the port first. A result of 0 means the
    // bind failed.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool runTool(const QString& program, const QStringList& args, QString* error,
             const QByteArray& input, QByteArray* output) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        *error = program + QStringLiteral(": ") + process.errorString();
        return false;
    }
    // Input is written and the channel closed before waiting, so a tool that reads to end of
    // input, such as chpasswd, can finish. The wait lasts at most 60 seconds.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool loopbackGreets(quint16 port, const QByteArray& greeting, const QByteArray& farewell) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        QByteArray reply(greeting.size(), '\0');
        // MSG_WAITALL waits for exactly greeting.size() bytes or the peer's close, so a shorter or
        // different reply gives false.
        ok = ::recv(fd, reply.data(), std::size_t(reply.size()), MSG_WAITALL) == reply.size() &&
             reply == greeting;
        if (!farewell.isEmpty())
            ::send(fd, farewell.constData(), std::size_t(farewell.size()), MSG_NOSIGNAL);
    }
    ::close(fd);
    return ok;
}

bool addLoginAccount(const QString& user, const QString& home, const QString& password, bool* added,
                     QString* error) {
    if (!runTool(QStringLiteral("useradd"),
                 {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-d"), home,
                  QStringLiteral("-s"), QStringLiteral("/bin/sh"), user},
                 error))
        return false;
    *added = true;
    return runTool(QStringLiteral("chpasswd"), {}, error,
                   (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8()) &&
           runTool(QStringLiteral("chown"), {user, home}, error);
}

void removeLoginAccount(const QString& user) {
    QString ignored;
    runTool(QStringLiteral("userdel"), {user}, &ignored);
}
