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

std::function<void(const std::vector<CopyVerifier::Copied>&)> beforeCheck;
bool skipped = false;

// Times are kept to the nanosecond, but file systems such as FAT keep two seconds at best
// and no fraction: a time with no fraction may differ by less than that.
bool sameTime(const struct timespec& source, const struct timespec& copy) {
    const long long a = source.tv_sec * 1000000000LL + source.tv_nsec;
    const long long b = copy.tv_sec * 1000000000LL + copy.tv_nsec;
    return a == b || (copy.tv_nsec == 0 && std::llabs(a - b) < 2000000000LL);
}

bool readFully(int fd, char* buffer, std::size_t size, std::size_t* got) {
    *got = 0;
    while (*got < size) {
        const ssize_t n = ::read(fd, buffer + *got, size - *got);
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

// An empty text when both files hold the same bytes, else what differs.
QString compareContent(const QString& source, const QString& copy, std::vector<char>& buffers) {
    using CommandSupport::Fd;
    const Fd a(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    const Fd b(::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!a.valid() || !b.valid())
        return QStringLiteral("no se pudo leer para comparar: %1")
            .arg(CommandSupport::describeErrno(errno));
    const std::size_t half = buffers.size() / 2;
    for (qint64 at = 0;;) {
        std::size_t gotA = 0;
        std::size_t gotB = 0;
        if (!readFully(a.get(), buffers.data(), half, &gotA) ||
            !readFully(b.get(), buffers.data() + half, half, &gotB))
            return QStringLiteral("no se pudo leer para comparar: %1")
                .arg(CommandSupport::describeErrno(errno));
        if (gotA != gotB || std::memcmp(buffers.data(), buffers.data() + half, gotA) != 0)
            return QStringLiteral("el contenido es distinto desde el byte %1").arg(at);
        if (gotA < half)
            return {};
        at += qint64(gotA);
    }
}

} // namespace

QString CopyVerifier::pathIn(int dirFd, const QByteArray& name) {
    // Files come folder by folder: the folder's path is asked of the kernel once, and the
    // descriptor's number is trusted again only while it still names that folder.
    static thread_local struct {
        int fd = -1;
        dev_t dev = 0;
        ino_t ino = 0;
        QString path;
    } last;
    struct stat st;
    if (::fstat(dirFd, &st) != 0)
        return QFile::decodeName(name);
    if (dirFd != last.fd || st.st_dev != last.dev || st.st_ino != last.ino) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirFd);
        char target[4096];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n <= 0)
            return QFile::decodeName(name);
        last = {dirFd, st.st_dev, st.st_ino, QFile::decodeName(QByteArray(target, n))};
    }
    return last.path + QLatin1Char('/') + QFile::decodeName(name);
}

void CopyVerifier::setBeforeCheckForTests(std::function<void(const std::vector<Copied>&)> hook) {
    beforeCheck = std::move(hook);
}

void CopyVerifier::skipForBenchmarks(bool skip) {
    skipped = skip;
}

namespace {

// Looks files up in their folder, opened once for a run of files in the same folder, so that
// the check does not walk the whole path again for every file.
class FolderStat {
public:
    ~FolderStat() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool stat(const QString& path, struct stat* st) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
        if (folder != folder_) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            folder_ = folder;
        }
        if (fd_ < 0)
            return false;
        return ::fstatat(fd_, QFile::encodeName(path.mid(slash + 1)).constData(), st, 0) == 0;
    }

private:
    QString folder_;
    int fd_ = -1;
};

} // namespace

bool CopyVerifier::verify(const std::vector<Copied>& copied, ScriptContext& context) {
    if (skipped)
        return true;
    if (beforeCheck)
        beforeCheck(copied);
    context.verified = true;
    std::vector<char> buffers;
    if (context.verifyContent)
        buffers.resize(std::size_t(2) << 20);
    bool allMatch = true;
    FolderStat sources;
    FolderStat copies;
    const auto mismatch = [&](const Copied& c, const QString& why) {
        allMatch = false;
        // The original may be the only good copy (an archive the script deletes next).
        const QString original = QFileInfo(c.source).canonicalFilePath();
        if (!original.isEmpty() && !context.keptFiles.contains(original))
            context.keptFiles << original;
        context.error(QStringLiteral("XCOPY: la copia de \"%1\" en \"%2\" no coincide con el "
                                     "original: %3")
                          .arg(c.source, c.destination, why));
    };
    for (const Copied& c : copied) {
        struct stat src;
        struct stat dst;
        if (!sources.stat(c.source, &src) || !copies.stat(c.destination, &dst)) {
            mismatch(c, QStringLiteral("ya no se puede consultar: %1")
                            .arg(CommandSupport::describeErrno(errno)));
            continue;
        }
        if (src.st_size != dst.st_size) {
            mismatch(c, QStringLiteral("mide %1 bytes y el original %2")
                            .arg(qint64(dst.st_size))
                            .arg(qint64(src.st_size)));
            continue;
        }
        if (!sameTime(src.st_mtim, dst.st_mtim)) {
            mismatch(c, QStringLiteral("su fecha de modificación no es la del original (el "
                                       "original cambió durante la copia, o la copia después)"));
            continue;
        }
        if (context.verifyContent) {
            const QString why = compareContent(c.source, c.destination, buffers);
            if (!why.isEmpty()) {
                mismatch(c, why);
                continue;
            }
        }
        ++context.verifiedFiles;
        context.verifiedBytes += dst.st_size;
    }
    return allMatch;
}
