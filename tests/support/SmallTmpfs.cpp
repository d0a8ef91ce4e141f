/*
 * Mounts a size-limited tmpfs on a temporary folder with mount(2), and can fill it, remount it
 * read-only or detach it. mounted_ records whether an unmount is still owed, so the destructor
 * detaches only what is still mounted.
 */
#include "support/SmallTmpfs.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallTmpfs::SmallTmpfs(qint64 bytes) {
    const QByteArray where = QFile::encodeName(dir_.path());
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    // A failed mount leaves mounted_ false and keeps strerror's text in why_ for the test's skip
    // message.
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) ==
        0) {
        mounted_ = true;
        return;
    }
    why_ = QStringLiteral("cannot mount a tmpfs here (%1): needs root and mount rights")
               .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool SmallTmpfs::fill() {
    const QByteArray filler = QFile::encodeName(dir_.path() + QStringLiteral("/relleno"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    // Appends 4096-byte blocks until write stops making progress. EINTR retries, and only ENOSPC
    // counts as full; any other ending returns false.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            continue;
        const bool full = n < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }
}

bool SmallTmpfs::unmount() {
    // MNT_DETACH unmounts lazily, so it succeeds even while files inside are still open.
    if (!mounted_ || ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH) != 0)
        return false;
    mounted_ = false;
    return true;
}

bool SmallTmpfs::makeReadOnly() {
    return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}
