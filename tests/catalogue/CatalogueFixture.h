#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>

// The fixture files of the catalogue tests, read raw (they hold Windows-1252 bytes).
inline QByteArray catalogueFixture(const QString& name) {
    QFile f(qEnvironmentVariable("TARVEX_SOURCE_DIR") +
            QStringLiteral("/tests/fixtures/catalogue/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets files of this process grow only to a few bytes, as a full disk would, and lifts the
// limit afterwards.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 16;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};
