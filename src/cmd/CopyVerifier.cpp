// Checks every file XCOPY copied against its original.
#include "cmd/CopyVerifier.h"

#include "cmd/CommandSupport.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const CopyVerifier::Copied&, const QString&)> beforeCheck;
bool skipped = false;

// Times are kept to the nanosecond, but file systems such as FAT keep two seconds at best
// and no fraction: a time with no fraction may differ by less than that.
bool sameTime(const struct timespec& source, const struct timespec& copy) {
    const long long a = source.tv_sec * 1000000000LL + source.tv_nsec;
    const long long b = copy.tv_sec * 1000000000LL + copy.tv_nsec;
    return a == b || (copy.tv_nsec == 0 && std::llabs(a - b) < 2000000000LL);
}

// Reads up to `size` bytes at `offset`; false on an error.
bool readFully(int fd, off_t offset, char* buffer, std::size_t size, std::size_t* got) {
    *got = 0;
    while (*got < size) {
        const ssize_t n = ::pread(fd, buffer + *got, size - *got, offset + off_t(*got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *got += std::size_t(n);
    }
    return true;
}

// An empty text when both files hold the same bytes, else what differs. The original is read
// through the copy's own handle (by position: the copy moved its offset).
QString compareContent(int srcFd, int dstDir, const QByteArray& target,
                       std::vector<char>& buffers) {
    using CommandSupport::Fd;
    const Fd copy(::openat(dstDir, target.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    const auto unreadable = [] {
        return QStringLiteral("no se pudo leer para comparar: %1")
            .arg(CommandSupport::describeErrno(errno));
    };
    if (!copy.valid())
        return unreadable();
    if (buffers.empty())
        buffers.resize(std::size_t(2) << 20);
    const std::size_t half = buffers.size() / 2;
    for (off_t at = 0;;) {
        std::size_t gotA = 0;
        std::size_t gotB = 0;
        if (!readFully(srcFd, at, buffers.data(), half, &gotA) ||
            !readFully(copy.get(), at, buffers.data() + half, half, &gotB))
            return unreadable();
        if (gotA != gotB || std::memcmp(buffers.data(), buffers.data() + half, gotA) != 0)
            return QStringLiteral("el contenido es distinto desde el byte %1").arg(qint64(at));
        if (gotA < half)
            return {};
        at += off_t(gotA);
    }
}

} // namespace

void CopyVerifier::setBeforeCheckForTests(
    std::function<void(const Copied&, const QString& copyNow)> hook) {
    beforeCheck = std::move(hook);
}

void CopyVerifier::skipForBenchmarks(bool skip) {
    skipped = skip;
}

void CopyVerifier::check(const Copied& names, int srcFd, int dstDir, const QByteArray& target,
                         bool content, std::vector<char>& buffer, Checked* checked) {
    checked->source = names.source;
    checked->destination = names.destination;
    if (skipped)
        return;
    if (beforeCheck)
        beforeCheck(names,
                    QStringLiteral("/proc/self/fd/%1/").arg(dstDir) + QFile::decodeName(target));
    struct stat src;
    struct stat dst;
    if (::fstat(srcFd, &src) != 0 || ::fstatat(dstDir, target.constData(), &dst, 0) != 0) {
        checked->mismatch = QStringLiteral("ya no se puede consultar: %1")
                                .arg(CommandSupport::describeErrno(errno));
        return;
    }
    checked->bytes = dst.st_size;
    if (src.st_size != dst.st_size)
        checked->mismatch = QStringLiteral("mide %1 bytes y el original %2")
                                .arg(qint64(dst.st_size))
                                .arg(qint64(src.st_size));
    else if (!sameTime(src.st_mtim, dst.st_mtim))
        checked->mismatch = QStringLiteral("su fecha de modificación no es la del original (el "
                                           "original cambió durante la copia, o la copia "
                                           "después)");
    else if (content)
        checked->mismatch = compareContent(srcFd, dstDir, target, buffer);
}

bool CopyVerifier::report(const std::vector<Checked>& checked, ScriptContext& context) {
    if (skipped)
        return true;
    context.verified = true;
    bool allMatch = true;
    for (const Checked& c : checked) {
        if (c.mismatch.isEmpty()) {
            ++context.verifiedFiles;
            context.verifiedBytes += c.bytes;
            continue;
        }
        allMatch = false;
        // The original may be the only good copy (an archive the script deletes next).
        const QString original = QFileInfo(c.source).canonicalFilePath();
        if (!original.isEmpty() && !context.keptFiles.contains(original))
            context.keptFiles << original;
        context.error(QStringLiteral("XCOPY: la copia de \"%1\" en \"%2\" no coincide con el "
                                     "original: %3")
                          .arg(c.source, c.destination, c.mismatch));
    }
    return allMatch;
}
