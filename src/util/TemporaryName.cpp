#include "util/TemporaryName.h"

#include "util/PathResolver.h"

#include <QFile>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names are unique across the threads of one process.
std::atomic<unsigned> counter{0};

// When the process `pid` started, in seconds since the epoch; -1 when the system does not
// tell.
long long startedAt(long pid) {
    static const long long bootTime = [] {
        QFile stat(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        for (const QByteArray& line : stat.readAll().split('\n'))
            if (line.startsWith("btime "))
                return line.mid(6).trimmed().toLongLong();
        return -1LL;
    }();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (bootTime < 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command's name may hold anything: the fields start after its last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // "starttime", the 22nd field of the line, in clock ticks since boot.
    constexpr int kStartTime = 22 - 3;
    bool ok = false;
    const long long ticks = fields.size() > kStartTime ? fields.at(kStartTime).toLongLong(&ok) : 0;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return ok && perSecond > 0 ? bootTime + ticks / perSecond : -1;
}

// Whether the writer of a file last written at `written` may still run: a process of its
// number runs, and (where the system tells) it started before that write. A number taken
// again by a later process does not keep a leftover for ever.
bool writerMayRun(long pid, time_t written, TemporaryName::Reuse reuse) {
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    if (reuse == TemporaryName::Reuse::AnyLiveKeeps)
        return true;
    const long long started = startedAt(pid);
    // A second of margin for the rounding of both times.
    return started < 0 || started <= static_cast<long long>(written) + 1;
}

} // namespace

QByteArray TemporaryName::make(const char* kind) {
    // Asked once: a call per file showed in the time of a copy of many small files.
    static const long pid = static_cast<long>(::getpid());
    char name[128];
    std::snprintf(name, sizeof name, "%s%ld-%u.tmp", kind, pid,
                  counter.fetch_add(1, std::memory_order_relaxed));
    return QByteArray(name);
}

long TemporaryName::parse(const QByteArray& name, const char* kind) {
    const char* const start = kind ? kind : kPrefix;
    if (!name.startsWith(start))
        return 0;
    qsizetype at = qsizetype(std::strlen(start));
    // Any kind: a word of lower-case letters and hyphens before the number.
    if (!kind)
        while (at < name.size() && (std::islower(uchar(name.at(at))) || name.at(at) == '-'))
            ++at;
    long pid = 0;
    unsigned number = 0;
    int end = 0;
    if (std::sscanf(name.constData() + at, "%ld-%u.tmp%n", &pid, &number, &end) != 2 ||
        at + end != name.size() || pid <= 0 || !std::isdigit(uchar(name.at(at))))
        return 0;
    return pid;
}

bool TemporaryName::isLeftOver(int dirFd, const QByteArray& name, long minimumAgeSeconds,
                               const char* kind, Reuse reuse) {
    const long pid = parse(name, kind);
    if (pid <= 0)
        return false;
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        writerMayRun(pid, st.st_mtim.tv_sec, reuse))
        return false;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec > minimumAgeSeconds;
}

int TemporaryName::sweep(const QString& folder, long minimumAgeSeconds, const char* kind) {
    const int dirFd = ::open(QFile::encodeName(PathResolver::resolve(folder)).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(::dup(dirFd));
    int removed = 0;
    while (dir) {
        const struct dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        struct stat st;
        // A link or a folder is never one of these: the writers make plain files.
        if (!isLeftOver(dirFd, name, minimumAgeSeconds, kind) ||
            ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(dirFd, name.constData(), 0) == 0)
            ++removed;
    }
    if (dir)
        ::closedir(dir);
    ::close(dirFd);
    return removed;
}
