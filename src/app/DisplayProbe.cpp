/*
 * Decides whether an X display string names a server that accepts a connection, by parsing it as
 * host:number with an optional screen and then opening and at once closing a socket. An empty or
 * "unix" host is tried as the local Unix socket under /tmp/.X11-unix, in the abstract namespace
 * first and then as a path. Any other host is tried over TCP on port 6000 plus the display number.
 * Forms the pattern does not match, and hosts starting with a slash, are reported reachable so
 * that the decision falls to Qt.
 */
#include "app/DisplayProbe.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool connectUnix(const QByteArray& path, bool abstract) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // In the abstract namespace the name follows a leading zero byte, which the zeroed address
    // already holds; the name is cut to fit sun_path, and the address length counts only the bytes
    // used, since an abstract name is not zero-terminated.
    const size_t offset = abstract ? 1 : 0;
    const size_t length = std::min(size_t(path.size()), sizeof address.sun_path - 1 - offset);
    std::memcpy(address.sun_path + offset, path.constData(), length);
    const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + offset + length);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0;
    ::close(fd);
    return ok;
}

bool connectTcp(const QByteArray& host, int port) {
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    // The addresses getaddrinfo returns are tried in order, and the loop stops at the first that
    // connects.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

} // namespace

bool DisplayProbe::reachable(const QString& display) {
    // The greedy host part takes everything up to the last colon before the digits: "host:1.0"
    // gives host "host" and number 1, and "::1:0" keeps the host "::1" with its inner colons.
    static const QRegularExpression form(QStringLiteral("^(.*):(\\d+)(?:\\.\\d+)?$"));
    const QRegularExpressionMatch m = form.match(display);
    if (!m.hasMatch())
        return true; // a form we do not know: let Qt judge
    const QString host = m.captured(1);
    const int number = m.captured(2).toInt();
    if (host.isEmpty() || host == QLatin1String("unix")) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
        return connectUnix(socket, true) || connectUnix(socket, false);
    }
    if (host.startsWith(QLatin1Char('/')))
        return true; // a launchd-style socket path: let Qt judge
    // For example "localhost:10" is tried on TCP port 6010.
    return connectTcp(QFile::encodeName(host), 6000 + number);
}
