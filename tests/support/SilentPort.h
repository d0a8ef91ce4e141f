#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 that takes connections and never says a word: a server that does not
// answer. The system completes each connection on its own; nobody reads or writes. Closed by
// the destructor.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    // 0 when the port could not be opened.
    quint16 port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
};
