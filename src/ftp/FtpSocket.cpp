#include "ftp/FtpSocket.h"

#include <QDeadlineTimer>
#include <QtGlobal>

#include <cerrno>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a closed connection waits for the server to close its side once all is delivered,
// and for its next acknowledgement while some of ours is still on the way.
constexpr int closeGraceMs = 2000;
constexpr int closeAckMs = 10000;
// What a closing connection still takes from the server: its TLS close and session tickets,
// not the rest of a download given up on.
constexpr qint64 closeDrainLimit = 64 * 1024;

} // namespace

int FtpSocket::closeGracefully(void*, curl_socket_t fd) {
    // A listening socket, or one that never got connected, has nobody to wait for.
    int listening = 0;
    socklen_t size = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening ||
        ::shutdown(fd, SHUT_WR) != 0)
        return ::close(fd);
    QDeadlineTimer quiet(closeGraceMs);
    int lastQueued = -1;
    qint64 drained = 0;
    char sink[4096];
    for (;;) {
        // Each acknowledgement of bytes still on the way gives the server more time; a queue
        // that does not shrink does not.
        int queued = 0;
        ::ioctl(fd, SIOCOUTQ, &queued);
        if (lastQueued < 0 || queued < lastQueued)
            quiet.setRemainingTime(queued > 0 ? closeAckMs : closeGraceMs);
        lastQueued = queued;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qMin<qint64>(quiet.remainingTime(), 200)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (got > 0) {
                drained += got;
                if (drained > closeDrainLimit)
                    break;
                if (queued == 0)
                    quiet.setRemainingTime(closeGraceMs);
            }
        }
        if (quiet.hasExpired())
            break;
    }
    return ::close(fd);
}
