// Lands one file of an XCOPY: temporary name, data, mode and times, rename.

#include "cmd/XcopyFileCopy.h"

#include "cmd/CommandSupport.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Temporary names are unique across the workers of one process.
std::atomic<unsigned> counter{0};
// How long, in seconds, a temporary name of a process that is gone is left alone: on a
// folder shared between machines, the process may be another machine's.
constexpr long kLeftOverAge = 3600;
// Once a clone has been refused, the file systems at hand cannot share extents: every later
// file would pay for the refused call.
std::atomic<bool> cloneRefused{false};

bool cloneRefusal(int error) {
    return error == EOPNOTSUPP || error == ENOTTY || error == EXDEV || error == EINVAL ||
           error == ENOSYS || error == EBADF || error == EPERM;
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

bool transfer(int in, int out, const struct stat& st, std::vector<char>& buffer) {
    if (cloned(in, out, st))
        return true;
    // The size seen by fstat bounds the copy, so a file that grows while it is copied is
    // saved as it was; a size of 0 may hide content (as in /proc), so read to the end then.
    const off_t size = st.st_size;
    off_t done = 0;
    for (;;) {
        if (size > 0 && done >= size)
            return true;
        const ssize_t n =
            ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(1) << 30, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                              errno == EOPNOTSUPP || errno == EBADF))
                break;
            return false;
        }
        if (n == 0)
            return true;
        done += n;
    }
    // File systems the kernel cannot copy between: the plain way.
    if (buffer.empty())
        buffer.resize(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.data() + written, n - written);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            written += w;
        }
    }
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

bool XcopyFileCopy::createKeepsPlainModes(int dirFd) {
    if (processUmask() < 0)
        return false;
    // ENODATA: no default list; ENOTSUP: a file system without access lists.
    return ::fgetxattr(dirFd, "system.posix_acl_default", nullptr, 0) < 0 &&
           (errno == ENODATA || errno == ENOTSUP);
}

QByteArray XcopyFileCopy::temporaryName() {
    // Asked once: a call per file showed in the time of a copy of many small files.
    static const long pid = static_cast<long>(::getpid());
    char name[64];
    std::snprintf(name, sizeof name, ".tarvex-%ld-%u.tmp", pid,
                  counter.fetch_add(1, std::memory_order_relaxed));
    return QByteArray(name);
}

bool XcopyFileCopy::isLeftOver(int dirFd, const QByteArray& name) {
    long pid = 0;
    unsigned number = 0;
    int end = 0;
    if (std::sscanf(name.constData(), ".tarvex-%ld-%u.tmp%n", &pid, &number, &end) != 2 ||
        end != name.size() || pid <= 0)
        return false;
    // A process of that number that still runs may be the copy itself, or one that took
    // its number: either way the name is left alone.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        return false;
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec > kLeftOverAge;
}

void XcopyFileCopy::removeLeftOver(int dirFd, const QByteArray& name) {
    if (::unlinkat(dirFd, name.constData(), 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    const CommandSupport::Fd folder(
        ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return;
    std::vector<CommandSupport::FolderEntry> entries;
    CommandSupport::listFolder(folder.get(), &entries);
    for (const CommandSupport::FolderEntry& entry : entries)
        removeLeftOver(folder.get(), entry.name);
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

bool XcopyFileCopy::renameNoReplace(int dir, const QByteArray& from, const QByteArray& to) {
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

// The copy lands under a temporary name and replaces the target in one rename: a failed
// copy never leaves a half file, nor destroys the previous backup of that file. The rename
// also replaces a read-only target, which is what /R asks for. In a folder of the copy's own,
// still under its temporary name, the file is written under its name at once (a create and a
// rename cost nearly twice a create): nobody sees the folder before it is whole.
int XcopyFileCopy::land(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                        const Folder& folder, std::vector<char>& buffer) {
    // Read-only is not carried over, as XCOPY without /K does not. Created with its mode
    // where the umask leaves it whole, which spares a call per file.
    const mode_t mode = (st.st_mode & 0777) | S_IWUSR;
    const bool modeAtCreate = folder.plainModes && (mode & ~mode_t(processUmask())) == mode;
    const mode_t created = modeAtCreate ? mode : S_IRUSR | S_IWUSR;
    QByteArray temp;
    int out = -1;
    if (folder.own) {
        temp = target;
        out = ::openat(dstDir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
    }
    for (int attempt = 0; !folder.own && attempt < 100 && out < 0; ++attempt) {
        temp = temporaryName();
        out = ::openat(dstDir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0)
        return errno;
    bool ok = transfer(srcFd, out, st, buffer);
    int error = errno;
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = (modeAtCreate || ::fchmod(out, mode) == 0) && ::futimens(out, times) == 0;
        error = errno;
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !folder.own &&
        ::renameat(dstDir, temp.constData(), dstDir, target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(dstDir, temp.constData(), 0);
        return error;
    }
    return 0;
}
