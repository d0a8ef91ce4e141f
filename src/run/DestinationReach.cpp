// Whether a server can be reached before a catch-up run is made.
#include "run/DestinationReach.h"

#include "ftp/ServerAddress.h"

#include <QFile>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

namespace {

// Each call of poll that a signal breaks is made again. True only when poll reports the one
// descriptor ready with one of the asked events; a timeout (0) or another error gives false.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (entry.revents & events);
}

// Connects to one address without blocking longer than the time given; true once the server
// sends its first bytes.
bool greets(const addrinfo* address, int timeoutMs) {
    // The socket does not block, so connect returns EINPROGRESS at once instead of waiting for the
    // system's own connect timeout; the two waits below bound the time instead.
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                            address->ai_protocol);
    if (fd < 0)
        return false;
    bool answered = false;
    // Once POLLOUT fires, the connection attempt has ended either way, and SO_ERROR tells whether
    // it succeeded. Only then is the greeting awaited. Each wait gets the full timeout, so one
    // address can take up to twice timeoutMs.
    if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0 || errno == EINPROGRESS) {
        int error = 0;
        socklen_t size = sizeof error;
        if (waitFor(fd, POLLOUT, timeoutMs) &&
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 &&
            waitFor(fd, POLLIN, timeoutMs)) {
            char first = 0;
            // One byte proves the server greeted; a recv of 0 (the peer closed) counts as no
            // answer.
            answered = ::recv(fd, &first, 1, 0) == 1;
        }
    }
    ::close(fd);
    return answered;
}

} // namespace

namespace DestinationReach {

Endpoint endpoint(const QString& server) {
    const ServerAddress address = ServerAddress::parse(server);
    if (!address.isValid())
        return {};
    return {address.host(), address.port()};
}

QString whyNotServer(const QString& server, int timeoutMs) {
    const ServerAddress named = ServerAddress::parse(server);
    const QString why =
        QStringLiteral("el servidor %1 %2 no responde").arg(named.protocolName(), named.text());
    const Endpoint target = endpoint(server);
    if (target.host.isEmpty())
        return why;
    // No family is set, so both IPv4 and IPv6 addresses come back. They are tried in order until
    // one greets, so an unreachable host can cost timeoutMs per address, twice over.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(QFile::encodeName(target.host).constData(),
                      QByteArray::number(target.port).constData(), &hints, &found) != 0)
        return why;
    bool answered = false;
    for (const addrinfo* address = found; address && !answered; address = address->ai_next)
        answered = greets(address, timeoutMs);
    ::freeaddrinfo(found);
    return answered ? QString() : why;
}

} // namespace DestinationReach
