/*
 * Holds what the file commands share: resolving paths against the script's folder,
 * case-insensitive Windows wildcards, and Spanish descriptions of errno values and special files.
 * It also has an owning descriptor wrapper, plus opening and listing relative to a folder
 * descriptor. openToRead and listFolder take that descriptor, so a command can open a folder once
 * and reach its entries through it. openToRead hands back its errno in OpenedFile, while
 * listFolder leaves it in errno; either can then be given to describeErrno.
 */
#include "cmd/CommandSupport.h"

#include <unistd.h>

#include "util/PathResolver.h"
#include "util/SystemError.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Classic backtracking match; patterns are short, names are file names.
bool matchFrom(const QString& name, qsizetype n, const QString& pattern, qsizetype p) {
    // starP is the pattern index of the last "*" seen, and starN marks how much of the name that
    // star has taken. On a mismatch the star takes one more character and matching resumes after
    // it. For example, "a*c" on "abbc": the star takes nothing and "b" fails, it takes "b" and the
    // second "b" fails, then it takes "bb" and "c" matches.
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          name[n].toCaseFolded() == pattern[p].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

// A relative path is joined to the script's current folder, or to the process's folder when the
// context has none, before PathResolver::resolve runs on the whole path.
QString CommandSupport::resolveArgument(const QString& argument, const ScriptContext& context) {
    QString path = PathResolver::native(argument);
    if (!QDir::isAbsolutePath(path)) {
        QString base = PathResolver::native(context.currentDir);
        if (base.isEmpty())
            base = QDir::currentPath();
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        path = base + path;
    }
    return PathResolver::resolve(path);
}

bool CommandSupport::hasWildcard(const QString& token) {
    return token.contains(QLatin1Char('*')) || token.contains(QLatin1Char('?'));
}

bool CommandSupport::matchesWildcard(const QString& name, const QString& pattern) {
    // The two catch-all patterns match without running the matcher.
    if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*"))
        return true;
    // For example, "README" against "READ*.*" fails here because it has no dot. "README." then
    // matches, with the star taking "ME".
    if (matchFrom(name, 0, pattern, 0))
        return true;
    // Windows lets "*.*" and "name.*" stand for names that have no extension at all.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
           matchFrom(name + QLatin1Char('.'), 0, pattern, 0);
}

QString CommandSupport::describeErrno(int error) {
    return SystemError::describe(error);
}

QString CommandSupport::describeSpecialFile(unsigned mode) {
    // Only the type bits are compared, so permission bits in mode make no difference.
    switch (mode & S_IFMT) {
    case S_IFIFO:
        return QStringLiteral("una tubería con nombre (FIFO)");
    case S_IFSOCK:
        return QStringLiteral("un socket");
    case S_IFCHR:
        return QStringLiteral("un dispositivo de caracteres");
    case S_IFBLK:
        return QStringLiteral("un dispositivo de bloques");
    case S_IFLNK:
        return QStringLiteral("un enlace simbólico");
    default:
        return QStringLiteral("un archivo especial");
    }
}

QString CommandSupport::describeLinkProblem(int error) {
    if (error == ELOOP)
        return QStringLiteral("es un bucle de enlaces simbólicos");
    if (error == ENOENT)
        return QStringLiteral("es un enlace simbólico roto");
    return QStringLiteral("es un enlace simbólico que no se puede seguir: %1")
        .arg(describeErrno(error));
}

CommandSupport::Fd& CommandSupport::Fd::operator=(Fd&& other) noexcept {
    // Self-assignment keeps the descriptor. Otherwise the held one is closed before taking the
    // other's, which is left at -1.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

CommandSupport::Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}

CommandSupport::OpenedFile CommandSupport::openToRead(int dirFd, const char* name, bool folderToo) {
    OpenedFile opened;
    // O_CLOEXEC keeps the descriptor out of any process started later.
    Fd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // errno is saved before returning. A descriptor that opened but failed fstat is closed when fd
    // goes out of scope.
    if (!fd.valid() || ::fstat(fd.get(), &opened.st) != 0) {
        opened.error = errno;
        return opened;
    }
    // Anything else leaves fd invalid with error 0, which special() reports, and its descriptor is
    // closed on return.
    if (S_ISREG(opened.st.st_mode) || (folderToo && S_ISDIR(opened.st.st_mode)))
        opened.fd = std::move(fd);
    return opened;
}

bool CommandSupport::listFolder(int dirFd, std::vector<FolderEntry>* entries) {
    // closedir closes the descriptor that fdopendir was given, so a duplicate is handed over and
    // dirFd itself is not closed.
    const int fd = ::dup(dirFd);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        // errno is saved across close so the caller sees why dup or fdopendir failed.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        errno = error;
        return false;
    }
    // readdir returns null both at the end and on an error, so errno is cleared first; only an
    // error then leaves it nonzero.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips exactly "." and "..", while names such as "..x" or ".hidden" are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        entries->push_back({QByteArray(name), entry->d_type});
    }
    // Captured before closedir, which may change errno, and put back for the caller.
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0;
}
