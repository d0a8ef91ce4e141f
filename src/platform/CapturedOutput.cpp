#include "platform/CapturedOutput.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Nothing is left behind even when the process is killed: the file never has a name, or
// loses it at once.
int unnamedFile() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    QByteArray name = folder + "/tarvex-salida-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

// A stream that was closed leaves its number free for the next file opened: the files this
// class holds must never take one.
int aboveStreams(int fd) {
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void closeIfOpen(int* fd) {
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

} // namespace

CapturedOutput::CapturedOutput() {
    // What was printed before belongs to the streams as they were.
    std::fflush(stdout);
    std::fflush(stderr);
    int nothing = aboveStreams(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    file_ = aboveStreams(unnamedFile());
    bool ok = nothing >= 0 && file_ >= 0;
    for (int fd = 0; ok && fd < 3; ++fd) {
        saved_[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ok = saved_[fd] >= 0 || errno == EBADF;
    }
    if (!ok) {
        for (int& saved : saved_)
            closeIfOpen(&saved);
        closeIfOpen(&nothing);
        closeIfOpen(&file_);
        return;
    }
    // Standard output and error share one offset, so their lines stay in the order written.
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(file_, STDOUT_FILENO);
    ::dup2(file_, STDERR_FILENO);
    ::close(nothing);
}

CapturedOutput::~CapturedOutput() {
    if (active()) {
        restore();
        closeIfOpen(&file_);
    }
}

void CapturedOutput::restore() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd) {
        if (saved_[fd] >= 0)
            ::dup2(saved_[fd], fd);
        else
            ::close(fd);
        closeIfOpen(&saved_[fd]);
    }
}

QByteArray CapturedOutput::finish() {
    if (!active())
        return {};
    restore();
    QByteArray bytes;
    char buffer[65536];
    ::lseek(file_, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(file_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    closeIfOpen(&file_);
    return bytes;
}
