/*
 * Relays loopback TCP connections from a port of its own to the target port on a background
 * thread, and appends every byte that passes either way to one buffer. The constructor binds to
 * port 0 so the system picks a free port, then starts run(). The destructor writes a byte to a
 * pipe to wake and end that thread, then closes the sockets left. captured_ is shared with the
 * test's thread and guarded by mutex_. pairs_ is touched only by the relay thread until it has
 * been joined.
 */
#include "support/RecordingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tuple>
#include <vector>

namespace {

sockaddr_in loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// send may take only part of the buffer, so this loops until all of it is gone. MSG_NOSIGNAL turns
// a write to a closed peer into an error instead of a SIGPIPE.
bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

RecordingProxy::RecordingProxy(quint16 targetPort) : target_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // If any step fails, port_ stays 0 and no thread starts; the destructor then skips the join
    // and closes only the descriptors that were opened.
    if (listener_ < 0 || ::pipe(wake_) != 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

RecordingProxy::~RecordingProxy() {
    if (thread_.joinable()) {
        const char stop = 0;
        (void)::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const Pair& pair : std::as_const(pairs_)) {
        ::close(pair.client);
        ::close(pair.server);
    }
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

QByteArray RecordingProxy::captured() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return captured_;
}

void RecordingProxy::run() {
    char buffer[65536];
    for (;;) {
        // Slot 0 is the wake pipe and slot 1 the listener. Pair i then takes slots 2+2i (client)
        // and 3+2i (server), and the relay loop below finds its events by those indexes.
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& pair : std::as_const(pairs_)) {
            fds.push_back({pair.client, POLLIN, 0});
            fds.push_back({pair.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            Pair pair;
            pair.client = ::accept(listener_, nullptr, nullptr);
            pair.server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = loopback(target_);
            // A client is kept only if a connection to the target succeeds for it; otherwise both
            // sockets are closed at once.
            if (pair.client >= 0 &&
                ::connect(pair.server, reinterpret_cast<const sockaddr*>(&address),
                          sizeof address) == 0) {
                pairs_.append(pair);
            } else {
                ::close(pair.client);
                ::close(pair.server);
            }
        }
        // Both ends of a pair close together, once either has nothing more to say.
        QList<Pair> open;
        for (qsizetype i = 0; i < pairs_.size(); ++i) {
            const Pair pair = pairs_.at(i);
            bool closed = false;
            for (const auto& [from, to, index] :
                 {std::tuple{pair.client, pair.server, 2 + 2 * i},
                  std::tuple{pair.server, pair.client, 3 + 2 * i}}) {
                // A pair accepted in this round has no slot in fds yet: with one old pair, fds has
                // 4 entries and the new pair's index is 4. So it is skipped until the next poll.
                if (closed || size_t(index) >= fds.size() || !fds[size_t(index)].revents)
                    continue;
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                if (got > 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    captured_.append(buffer, got);
                }
                if (got <= 0 || !sendAll(to, buffer, got))
                    closed = true;
            }
            if (closed) {
                ::close(pair.client);
                ::close(pair.server);
            } else {
                open.append(pair);
            }
        }
        pairs_ = open;
    }
}
