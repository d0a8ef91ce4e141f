// Landing a file: temporary name, data, mode and times, rename.

#include "util/FileLanding.h"

#include "util/TemporaryName.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// How long, in seconds, a temporary name of a process that is gone is left alone: on a
// folder shared between machines, the process may be another machine's.
constexpr long kLeftOverAge = 3600;
// A watched copy moves this much between two looks at its watcher; an unwatched one asks
// the kernel for this much at once.
constexpr std::size_t kWatchedStep = std::size_t(8) << 20;
constexpr std::size_t kUnwatchedStep = std::size_t(1) << 30;
// Once a clone has been refused, the file systems at hand cannot share extents: every later
// file would pay for the refused call.
std::atomic<bool> cloneRefused{false};

bool cloneRefusal(int error) {
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
           error == ENOSYS || error == EBADF || error == EPERM;
}

// The kernel cannot copy between these two files: the plain way will.
bool kernelCopyRefusal(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == EBADF;
}

// A failed copy in the kernel that the target's file system is to blame for.
bool targetFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// A file system that shares extents (btrfs, XFS) makes the copy a reflink: no data moves.
bool cloned(int in, int out, const struct stat& st) {
    if (st.st_size == 0 || cloneRefused.load(std::memory_order_relaxed))
        return false;
    if (::ioctl(out, FICLONE, in) == 0)
        return true;
    if (cloneRefusal(errno))
        cloneRefused.store(true, std::memory_order_relaxed);
    return false;
}

bool stopAsked(const FileLanding::Watch& watch) {
    return watch.stop && watch.stop->load(std::memory_order_relaxed);
}

void moved(const FileLanding::Watch& watch, qint64 bytes) {
    if (watch.moved)
        *watch.moved += bytes;
}

// The process's umask, read without changing it (umask() would, for every thread at once);
// -1 where the system does not tell it.
int processUmask() {
    static const int mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const int value = line.mid(6).trimmed().toInt(&ok, 8);
                return ok ? value : -1;
            }
        return -1;
    }();
    return mask;
}

} // namespace

FileLanding::FileLanding(int dirFd, const QByteArray& target, const Options& options)
    : dirFd_(dirFd), target_(target), options_(options) {}

FileLanding::~FileLanding() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.isEmpty())
        ::unlinkat(dirFd_, temp_.constData(), 0);
}

FileLanding::Failure FileLanding::fail(Failure::Step step, int error) {
    return Failure{step, error};
}

// Created with its mode where the umask leaves it whole, which spares a call per file; a mode
// beyond the permission bits waits for the end, since writing would drop set-user-ID.
FileLanding::Failure FileLanding::begin(mode_t mode) {
    mode_ = mode;
    modeAtCreate_ = options_.plainModes && (mode & ~mode_t(0777)) == 0 &&
                    (mode & ~mode_t(processUmask())) == mode;
    const mode_t created = modeAtCreate_ ? mode : S_IRUSR | S_IWUSR;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    if (options_.own) {
        temp_ = target_;
        fd_ = ::openat(dirFd_, temp_.constData(), flags, created);
    }
    for (int attempt = 0; !options_.own && attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = temporaryName(options_.kind);
        fd_ = ::openat(dirFd_, temp_.constData(), flags, created);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear(); // not ours to take away
        return fail(Failure::Create, error);
    }
    return {};
}

FileLanding::Failure FileLanding::write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(Failure::Write, errno);
        }
        data += n;
        size -= n;
    }
    return {};
}

FileLanding::Failure FileLanding::copyFrom(int in, const struct stat& st, std::vector<char>& buffer,
                                           const Watch& watch) {
    if (stopAsked(watch))
        return fail(Failure::Stopped, ECANCELED);
    if (cloned(in, fd_, st)) {
        moved(watch, st.st_size);
        return {};
    }
    const std::size_t step = watch.stop || watch.moved ? kWatchedStep : kUnwatchedStep;
    const off_t size = st.st_size;
    off_t done = 0;
    for (;;) {
        if (size > 0 && done >= size)
            return {};
        if (done > 0 && stopAsked(watch))
            return fail(Failure::Stopped, ECANCELED);
        const ssize_t n = ::copy_file_range(in, nullptr, fd_, nullptr, step, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done == 0 && kernelCopyRefusal(errno))
                break;
            return fail(targetFull(errno) ? Failure::Write : Failure::Read, errno);
        }
        if (n == 0)
            return {};
        done += n;
        moved(watch, n);
    }
    // File systems the kernel cannot copy between: the plain way.
    if (buffer.empty())
        buffer.resize(std::size_t(1) << 20);
    for (;;) {
        if (stopAsked(watch))
            return fail(Failure::Stopped, ECANCELED);
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(Failure::Read, errno);
        }
        if (n == 0)
            return {};
        if (const Failure failure = write(buffer.data(), n))
            return failure;
        moved(watch, n);
    }
}

// The file takes its name in one rename: a failed landing never leaves a half file, nor
// destroys the previous file of that name. Once this fails, the temporary is taken away.
FileLanding::Failure FileLanding::finish(const struct timespec times[2]) {
    Failure failure = settle(times);
    if (!failure)
        failure = name();
    return failure;
}

FileLanding::Failure FileLanding::settle(const struct timespec times[2]) {
    return cleanUpAfter(setAttributes(times));
}

FileLanding::Failure FileLanding::name() {
    return cleanUpAfter(takeName());
}

FileLanding::Failure FileLanding::cleanUpAfter(Failure failure) {
    if (failure && !temp_.isEmpty()) {
        ::unlinkat(dirFd_, temp_.constData(), 0);
        temp_.clear();
    }
    return failure;
}

FileLanding::Failure FileLanding::setAttributes(const struct timespec times[2]) {
    const bool modeSet = modeAtCreate_ || ::fchmod(fd_, mode_) == 0;
    int error = errno;
    const bool timesSet = (modeSet || !options_.strictAttributes) && ::futimens(fd_, times) == 0;
    if (!timesSet)
        error = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (options_.strictAttributes && !(modeSet && timesSet))
        return fail(Failure::Write, error);
    if (!closed)
        return fail(Failure::Write, errno);
    return {};
}

FileLanding::Failure FileLanding::takeName() {
    if (!options_.own) {
        const bool named = options_.replace ? ::renameat(dirFd_, temp_.constData(), dirFd_,
                                                         target_.constData()) == 0
                                            : renameNoReplace(dirFd_, temp_, target_);
        if (!named)
            return fail(Failure::Name, errno);
    }
    temp_.clear();
    return {};
}

FileLanding::Failure FileLanding::copy(int source, const struct stat& st, int dirFd,
                                       const QByteArray& target, mode_t mode,
                                       const struct timespec times[2], const Options& options,
                                       std::vector<char>& buffer) {
    FileLanding landing(dirFd, target, options);
    Failure failure = landing.begin(mode);
    if (!failure)
        failure = landing.copyFrom(source, st, buffer, Watch());
    if (!failure)
        failure = landing.finish(times);
    return failure;
}

bool FileLanding::createKeepsPlainModes(int dirFd) {
    if (processUmask() < 0)
        return false;
    // ENODATA: no default list; ENOTSUP: a file system without access lists.
    return ::fgetxattr(dirFd, "system.posix_acl_default", nullptr, 0) < 0 &&
           (errno == ENODATA || errno == ENOTSUP);
}

QByteArray FileLanding::temporaryName(const char* kind) {
    return TemporaryName::make(kind);
}

bool FileLanding::isLeftOver(int dirFd, const QByteArray& name, const char* kind) {
    return TemporaryName::isLeftOver(dirFd, name, kLeftOverAge, kind,
                                     TemporaryName::Reuse::AnyLiveKeeps);
}

bool FileLanding::renameNoReplace(int dir, const QByteArray& from, const QByteArray& to) {
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot promise it: asked just before, which leaves a moment between.
    struct stat there;
    if (::fstatat(dir, to.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(dir, from.constData(), dir, to.constData()) == 0;
}
