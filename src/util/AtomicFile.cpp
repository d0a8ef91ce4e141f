#include "util/AtomicFile.h"

#include "util/PathResolver.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

bool fail(const QString& path, int error, QString* message) {
    if (message)
        *message = QStringLiteral("No se pudo guardar el archivo «%1»: %2.")
                       .arg(QDir::toNativeSeparators(path), SystemError::describe(error));
    return false;
}

} // namespace

namespace {

void (*beforeNaming)() = nullptr;

// An unnamed file in the target's folder: a kill before it is linked leaves nothing behind.
// -1 where the file system has no unnamed files.
int openUnnamed(const QByteArray& final) {
    const qsizetype slash = final.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : final.left(slash);
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file a temporary name beside the target. The name exists only between
// here and the rename, so a leftover needs a kill in that instant.
bool nameUnnamed(int fd, QByteArray* temporary) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = *temporary;
        // mkstemp's alphabet and length, so the name still reads as one of ours.
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (qsizetype i = candidate.size() - 6; i < candidate.size(); ++i)
            candidate[i] = letters[QRandomGenerator::global()->bounded(62)];
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            *temporary = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

void AtomicFile::setBeforeNamingHook(void (*hook)()) {
    beforeNaming = hook;
}

bool AtomicFile::save(const QString& path, const QByteArray& bytes, QString* error) {
    const QString target = PathResolver::resolve(path);
    const QByteArray final = QFile::encodeName(target);
    QByteArray temporary = final + ".tarvex-XXXXXX";
    // Both kinds of file are created owner-only: they may hold passwords.
    int fd = openUnnamed(final);
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(target, errno, error);
    // The data must be on the disk before the rename makes it the file, or a power cut
    // could leave an empty file where the old one was.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int reason = errno;
    if (ok && beforeNaming)
        beforeNaming();
    if (ok && unnamed && !nameUnnamed(fd, &temporary)) {
        ok = false;
        reason = errno;
    }
    const bool named = !unnamed || ok;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && ::rename(temporary.constData(), final.constData()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        if (named)
            ::unlink(temporary.constData());
        return fail(target, reason, error);
    }
    return true;
}

bool AtomicFile::isTemporaryName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^.+\\.tarvex-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}
