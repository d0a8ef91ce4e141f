#include "util/AtomicFile.h"

#include "util/PathResolver.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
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

bool AtomicFile::save(const QString& path, const QByteArray& bytes, QString* error) {
    const QString target = PathResolver::resolve(path);
    const QByteArray final = QFile::encodeName(target);
    QByteArray temporary = final + ".tarvex-XXXXXX";
    // mkostemp creates it owner-only: the files may hold passwords.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(target, errno, error);
    // The data must be on the disk before the rename makes it the file, or a power cut
    // could leave an empty file where the old one was.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int reason = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && ::rename(temporary.constData(), final.constData()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return fail(target, reason, error);
    }
    return true;
}

bool AtomicFile::isTemporaryName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^.+\\.tarvex-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}
