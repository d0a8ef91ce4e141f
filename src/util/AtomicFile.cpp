#include "util/AtomicFile.h"

#include "util/PathResolver.h"
#include "util/SystemError.h"
#include "util/TemporaryName.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kTemporaryKind[] = ".tarvex-guardando-";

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
int openUnnamed(const QByteArray& final);

// The folder of the target, where its temporary goes.
QByteArray folderOf(const QByteArray& final) {
    const qsizetype slash = final.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : final.left(slash);
}

// A temporary name beside the target, of the program's one form (TemporaryName).
QByteArray temporaryBeside(const QByteArray& final) {
    const QByteArray folder = folderOf(final);
    return (folder == "/" ? folder : folder + '/') + TemporaryName::make(kTemporaryKind);
}

// Gives the unnamed file a temporary name beside the target. The name exists only between
// here and the rename, so a leftover needs a kill in that instant.
bool nameUnnamed(int fd, const QByteArray& final, QByteArray* temporary) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = temporaryBeside(final);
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

int openUnnamed(const QByteArray& final) {
    return ::open(folderOf(final).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// A named temporary, where the file system has no unnamed files.
int createNamed(const QByteArray& final, QByteArray* temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = temporaryBeside(final);
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

void AtomicFile::setBeforeNamingHook(void (*hook)()) {
    beforeNaming = hook;
}

bool AtomicFile::save(const QString& path, const QByteArray& bytes, QString* error) {
    const QString target = PathResolver::resolve(path);
    const QByteArray final = QFile::encodeName(target);
    QByteArray temporary;
    // Both kinds of file are created owner-only: they may hold passwords.
    int fd = openUnnamed(final);
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = createNamed(final, &temporary);
    if (fd < 0)
        return fail(target, errno, error);
    // The data must be on the disk before the rename makes it the file, or a power cut
    // could leave an empty file where the old one was.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int reason = errno;
    if (ok && beforeNaming)
        beforeNaming();
    if (ok && unnamed && !nameUnnamed(fd, final, &temporary)) {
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
