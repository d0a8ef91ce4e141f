#pragma once

#include <QByteArray>
#include <QList>

#include <mutex>
#include <thread>

// A TCP relay for tests on 127.0.0.1: every connection made to port() is passed on to the
// target port, and every byte that travels, either way, is kept, to see what an onlooker on
// the wire would see. It runs on a thread of its own until the destructor.
class RecordingProxy {
public:
    explicit RecordingProxy(quint16 targetPort);
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    // 0 when it could not listen.
    quint16 port() const { return port_; }
    // All that passed so far, in the order it arrived.
    QByteArray captured() const;

private:
    struct Pair {
        int client = -1;
        int server = -1;
    };
    void run();

    quint16 target_;
    quint16 port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    QList<Pair> pairs_;
    mutable std::mutex mutex_;
    QByteArray captured_;
    std::thread thread_;
};
