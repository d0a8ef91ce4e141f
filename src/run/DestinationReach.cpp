// Whether a destination can be reached before a catch-up run is made.
#include "run/DestinationReach.h"

#include "catalogue/Definicion.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

namespace {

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
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                            address->ai_protocol);
    if (fd < 0)
        return false;
    bool answered = false;
    if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0 || errno == EINPROGRESS) {
        int error = 0;
        socklen_t size = sizeof error;
        if (waitFor(fd, POLLOUT, timeoutMs) &&
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 &&
            waitFor(fd, POLLIN, timeoutMs)) {
            char first = 0;
            answered = ::recv(fd, &first, 1, 0) == 1;
        }
    }
    ::close(fd);
    return answered;
}

} // namespace

namespace DestinationReach {

QString whyNot(const Definicion& d) {
    if (Definicion::isYes(d.UsaFtp.trimmed()))
        return whyNotServer(d.ServerRed.trimmed());
    return whyNotFolder(d.Destino.trimmed());
}

QString whyNotFolder(const QString& destino) {
    const QString path = PathResolver::native(destino);
    // A destination without a trailing separator names files in its folder.
    const QString folder = path.endsWith(QLatin1Char('/')) ? path : QFileInfo(path).path();
    if (folder.isEmpty() || QFileInfo(PathResolver::resolve(folder)).isDir())
        return {};
    const QString clean = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const char* area : {"/media/", "/mnt/", "/run/media/"})
        if (clean.startsWith(QLatin1String(area)))
            return QStringLiteral("la carpeta de destino %1 no está disponible (el disco o la "
                                  "carpeta de red no está montado)")
                .arg(folder);
    return {};
}

QString whyNotServer(const QString& server, int timeoutMs) {
    QString host = server;
    QString port = QStringLiteral("21");
    const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !server.left(colon).contains(QLatin1Char(':'))) {
        host = server.left(colon);
        port = server.mid(colon + 1);
    }
    const QString why =
        QStringLiteral("el servidor FTP %1 no responde").arg(server.isEmpty() ? host : server);
    if (host.isEmpty())
        return why;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(QFile::encodeName(host).constData(), port.toLatin1().constData(), &hints,
                      &found) != 0)
        return why;
    bool answered = false;
    for (const addrinfo* address = found; address && !answered; address = address->ai_next)
        answered = greets(address, timeoutMs);
    ::freeaddrinfo(found);
    return answered ? QString() : why;
}

} // namespace DestinationReach
