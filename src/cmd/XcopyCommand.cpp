#include "cmd/XcopyCommand.h"

#include "cmd/CommandSupport.h"
#include "cmd/ProgressReport.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <dirent.h>

namespace {

using CommandSupport::describeErrno;
using CommandSupport::Fd;
using CommandSupport::OpenedFile;

QString xcopyError(const QString& reason) {
    return QStringLiteral("XCOPY: ") + reason;
}

struct Options {
    bool subfolders = false;   // /s or /e
    bool emptyFolders = false; // /e
};

// Tokens that look like "/e", "/-Y" or "/D:1-1-2020" are switches; anything else (an
// absolute path here starts with "/" too) is a path.
bool isSwitch(const QString& token) {
    if (token.size() == 2 && token[0] == QLatin1Char('/') && token[1].isLetter())
        return true;
    if (token.compare(QLatin1String("/-Y"), Qt::CaseInsensitive) == 0)
        return true;
    return token.size() > 2 && token[0] == QLatin1Char('/') && token[1].isLetter() &&
           token[2] == QLatin1Char(':');
}

struct SourceEntry {
    QByteArray name;
    unsigned char type;
};

// The names already in a destination folder, looked up without regard to case so that
// "INFORME.TXT" from an earlier run is the file rewritten by "informe.txt". Read only when
// the folder existed before this copy: a folder we just created has nothing to match.
class DestinationNames {
public:
    DestinationNames(int dirFd, bool existed) : dirFd_(dirFd), existed_(existed) {}

    QByteArray targetFor(const QByteArray& sourceName) {
        if (!existed_)
            return sourceName;
        load();
        if (exact_.contains(sourceName))
            return sourceName;
        const QString folded = QFile::decodeName(sourceName).toCaseFolded();
        const auto it = folded_.find(folded);
        if (it == folded_.end())
            return sourceName;
        // Each existing entry stands for one source name only, so two source files that
        // differ only in case still land as two files.
        const QByteArray actual = it.value();
        folded_.erase(it);
        return actual;
    }

private:
    void load() {
        if (loaded_)
            return;
        loaded_ = true;
        const int fd = ::dup(dirFd_);
        if (fd < 0)
            return;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            exact_.insert(name);
            folded_.insert(QFile::decodeName(name).toCaseFolded(), name);
        }
        ::closedir(dir);
    }

    int dirFd_;
    bool existed_;
    bool loaded_ = false;
    QSet<QByteArray> exact_;
    QHash<QString, QByteArray> folded_;
};

class Copier {
public:
    Copier(ScriptContext& context, const Options& options, const struct stat& destinationRoot)
        : context_(context), options_(options), destRoot_(destinationRoot) {}

    int copied() const { return copied_; }

    // The top of a folder copy; the source folder itself counts as an ancestor, so a link
    // inside it that leads back to it is not followed.
    void copyRoot(int srcDir, const struct stat& st, const QString& shown, const QString& pattern,
                  int dstDir) {
        ancestors_.insert(qMakePair(st.st_dev, st.st_ino));
        copyFolder(srcDir, shown, pattern, dstDir, true);
    }
    bool failed() const { return failures_ > 0; }

    // Copies the entries of one source folder that match `pattern` into `dstDir`, and with
    // /s or /e its subfolders. Returns the number of files copied below it.
    int copyFolder(int srcDir, const QString& shown, const QString& pattern, int dstDir,
                   bool dstExisted);

    bool copyFile(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                  const QString& shown);

    void fail(const QString& shown, const QString& reason) {
        ++failures_;
        context_.error(
            xcopyError(QStringLiteral("no se pudo copiar \"%1\": %2").arg(shown, reason)));
    }
    // Left out on purpose: named, so the transcript tells what the copy lacks, but the run
    // does not fail for it.
    void leftOut(const QString& shown, const QString& reason) {
        context_.error(xcopyError(QStringLiteral("aviso: se omite \"%1\": %2").arg(shown, reason)));
    }
    void leftOutSpecial(const QString& shown, unsigned mode) {
        leftOut(shown, QStringLiteral("es %1, no un archivo ni una carpeta")
                           .arg(CommandSupport::describeSpecialFile(mode)));
    }

private:
    int copySubfolder(int srcDir, const SourceEntry& entry, const QString& shown,
                      const QString& pattern, int dstDir, DestinationNames& names);
    bool transfer(int in, int out, off_t size);

    ScriptContext& context_;
    Options options_;
    struct stat destRoot_;
    QSet<QPair<dev_t, ino_t>> ancestors_;
    std::vector<char> buffer_;
    unsigned counter_ = 0;
    int copied_ = 0;
    int failures_ = 0;
};

std::vector<SourceEntry> readEntries(int dirFd, bool* ok) {
    std::vector<SourceEntry> entries;
    *ok = false;
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return entries;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        entries.push_back({QByteArray(name), entry->d_type});
    }
    *ok = errno == 0;
    ::closedir(dir);
    return entries;
}

QString childShown(const QString& folder, const QByteArray& name) {
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

int Copier::copyFolder(int srcDir, const QString& shown, const QString& pattern, int dstDir,
                       bool dstExisted) {
    bool listed = false;
    const std::vector<SourceEntry> entries = readEntries(srcDir, &listed);
    if (!listed) {
        fail(shown, QStringLiteral("no se pudo leer la carpeta"));
        return 0;
    }
    const bool matchAll = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
    DestinationNames names(dstDir, dstExisted);
    int copiedHere = 0;
    for (const SourceEntry& entry : entries) {
        unsigned char type = entry.type;
        const bool matches =
            matchAll || CommandSupport::matchesWildcard(QFile::decodeName(entry.name), pattern);
        struct stat st;
        if (type != DT_DIR && type != DT_REG) {
            // Links are followed, as a copy of the data they point at.
            if (::fstatat(srcDir, entry.name.constData(), &st, 0) != 0) {
                const int error = errno;
                struct stat link;
                if (::fstatat(srcDir, entry.name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(link.st_mode)) {
                    // A link leading nowhere holds no data to save.
                    if (matches)
                        leftOut(childShown(shown, entry.name),
                                CommandSupport::describeLinkProblem(error));
                    continue;
                }
                fail(childShown(shown, entry.name), describeErrno(error));
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (options_.subfolders)
                copiedHere += copySubfolder(srcDir, entry, shown, pattern, dstDir, names);
            continue;
        }
        if (!matches)
            continue;
        const QString entryShown = childShown(shown, entry.name);
        // Pipes, sockets and devices are not files to back up.
        if (type != DT_REG) {
            leftOutSpecial(entryShown, st.st_mode);
            continue;
        }
        // The entry may have been swapped for a FIFO since the look above.
        const OpenedFile in = CommandSupport::openToRead(srcDir, entry.name.constData());
        if (in.error) {
            fail(entryShown, describeErrno(in.error));
            continue;
        }
        if (in.special()) {
            leftOutSpecial(entryShown, in.st.st_mode);
            continue;
        }
        if (copyFile(in.fd.get(), in.st, dstDir, names.targetFor(entry.name), entryShown))
            ++copiedHere;
    }
    return copiedHere;
}

int Copier::copySubfolder(int srcDir, const SourceEntry& entry, const QString& shown,
                          const QString& pattern, int dstDir, DestinationNames& names) {
    const QString entryShown = childShown(shown, entry.name);
    Fd sub(::openat(srcDir, entry.name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!sub.valid() || ::fstat(sub.get(), &st) != 0) {
        fail(entryShown, describeErrno(errno));
        return 0;
    }
    const QPair<dev_t, ino_t> id(st.st_dev, st.st_ino);
    // The destination inside the source, and links that lead back up, would copy forever.
    if (st.st_dev == destRoot_.st_dev && st.st_ino == destRoot_.st_ino) {
        leftOut(entryShown, QStringLiteral("es la carpeta de destino de esta copia"));
        return 0;
    }
    if (ancestors_.contains(id)) {
        leftOut(entryShown, QStringLiteral("lleva a una carpeta que lo contiene (un bucle)"));
        return 0;
    }

    const QByteArray target = names.targetFor(entry.name);
    bool existed = false;
    if (::mkdirat(dstDir, target.constData(), (st.st_mode & 07777) | S_IRWXU) != 0) {
        struct stat there;
        if (errno != EEXIST || ::fstatat(dstDir, target.constData(), &there, 0) != 0 ||
            !S_ISDIR(there.st_mode)) {
            fail(entryShown, errno == EEXIST ? QStringLiteral("en el destino hay un archivo con "
                                                              "el nombre de esta carpeta")
                                             : describeErrno(errno));
            return 0;
        }
        existed = true;
    }
    Fd out(::openat(dstDir, target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!out.valid()) {
        fail(entryShown, describeErrno(errno));
        return 0;
    }
    ancestors_.insert(id);
    const int below = copyFolder(sub.get(), entryShown, pattern, out.get(), existed);
    ancestors_.remove(id);
    if (below == 0 && !options_.emptyFolders && !existed) {
        ::unlinkat(dstDir, target.constData(), AT_REMOVEDIR);
        return 0;
    }
    // Last, since every file written inside has moved the folder's time.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    return below;
}

bool Copier::transfer(int in, int out, off_t size) {
    // The size seen by fstat bounds the copy, so a file that grows while it is copied is
    // saved as it was; a size of 0 may hide content (as in /proc), so read to the end then.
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
    if (buffer_.empty())
        buffer_.resize(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer_.data(), buffer_.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer_.data() + written, n - written);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            written += w;
        }
    }
}

// The copy lands under a temporary name and replaces the target in one rename: a failed
// copy never leaves a half file, nor destroys the previous backup of that file. The rename
// also replaces a read-only target, which is what /R asks for.
bool Copier::copyFile(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                      const QString& shown) {
    if (!ProgressReport::file(shown, st.st_size))
        return false;
    char temp[64];
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        std::snprintf(temp, sizeof temp, ".tarvex-%ld-%u.tmp", static_cast<long>(::getpid()),
                      counter_++);
        out = ::openat(dstDir, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        fail(shown, describeErrno(errno));
        return false;
    }
    bool ok = transfer(srcFd, out, st.st_size);
    int error = errno;
    if (ok) {
        // Read-only is not carried over, as XCOPY without /K does not.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ::fchmod(out, (st.st_mode & 0777) | S_IWUSR) == 0 && ::futimens(out, times) == 0;
        error = errno;
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(dstDir, temp, dstDir, target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(dstDir, temp, 0);
        fail(shown, describeErrno(error));
        return false;
    }
    ++copied_;
    return true;
}

struct Source {
    QString folder;  // resolved folder holding the source entries
    QString pattern; // wildcard for the files, "*" for a whole folder
    QString file;    // resolved single file, when the source is one file
};

bool locateSource(const QString& argument, ScriptContext& context, Source* source) {
    const QString native = PathResolver::native(argument);
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString last = native.mid(slash + 1);
    if (CommandSupport::hasWildcard(last)) {
        const QString folderPart = slash < 0 ? QString() : native.left(slash + 1);
        source->folder = CommandSupport::resolveArgument(
            folderPart.isEmpty() ? QStringLiteral(".") : folderPart, context);
        source->pattern = last;
        if (!QFileInfo(source->folder).isDir()) {
            context.error(xcopyError(
                QStringLiteral("no se encuentra la carpeta de origen: %1").arg(argument)));
            return false;
        }
        return true;
    }
    const QString resolved = CommandSupport::resolveArgument(native, context);
    const QFileInfo info(resolved);
    if (info.isDir()) {
        source->folder = resolved;
        source->pattern = QStringLiteral("*");
        return true;
    }
    if (info.isFile()) {
        source->file = resolved;
        return true;
    }
    context.error(xcopyError(QStringLiteral("no se encuentra el archivo: %1").arg(argument)));
    return false;
}

bool prepareDestination(const QString& argument, ScriptContext& context, QString* resolved) {
    *resolved = CommandSupport::resolveArgument(argument, context);
    const QFileInfo info(*resolved);
    if (info.exists() && !info.isDir()) {
        context.error(
            xcopyError(QStringLiteral("el destino existe y no es una carpeta: %1").arg(argument)));
        return false;
    }
    if (!info.exists() && !QDir().mkpath(*resolved)) {
        context.error(
            xcopyError(QStringLiteral("no se pudo crear la carpeta de destino: %1").arg(argument)));
        return false;
    }
    return true;
}

} // namespace

bool xcopyCommand(const QStringList& args, ScriptContext& context) {
    Options options;
    QStringList paths;
    for (const QString& arg : args) {
        if (!isSwitch(arg)) {
            paths << arg;
            continue;
        }
        const QChar letter = arg[1].toUpper();
        if (letter == QLatin1Char('E'))
            options.subfolders = options.emptyFolders = true;
        else if (letter == QLatin1Char('S'))
            options.subfolders = true;
    }
    if (paths.isEmpty() || paths.size() > 2) {
        context.error(xcopyError(QStringLiteral("número de parámetros no válido")));
        return false;
    }

    Source source;
    QString destination;
    if (!locateSource(paths[0], context, &source))
        return false;
    if (!prepareDestination(paths.size() == 2 ? paths[1] : QStringLiteral("."), context,
                            &destination))
        return false;

    Fd dstDir(
        ::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat dstStat;
    if (!dstDir.valid() || ::fstat(dstDir.get(), &dstStat) != 0) {
        context.error(xcopyError(QStringLiteral("no se puede abrir la carpeta de destino %1: %2")
                                     .arg(paths.value(1), describeErrno(errno))));
        return false;
    }
    Copier copier(context, options, dstStat);

    if (!source.file.isEmpty()) {
        // The file may have been swapped for a FIFO since it was found.
        const OpenedFile in =
            CommandSupport::openToRead(AT_FDCWD, QFile::encodeName(source.file).constData());
        const struct stat& st = in.st;
        if (in.error) {
            copier.fail(source.file, describeErrno(in.error));
            return false;
        }
        if (in.special()) {
            copier.fail(source.file, QStringLiteral("es %1, no un archivo")
                                         .arg(CommandSupport::describeSpecialFile(st.st_mode)));
            return false;
        }
        DestinationNames names(dstDir.get(), true);
        const QByteArray target =
            names.targetFor(QFile::encodeName(QFileInfo(source.file).fileName()));
        struct stat there;
        if (::fstatat(dstDir.get(), target.constData(), &there, 0) == 0 &&
            there.st_dev == st.st_dev && there.st_ino == st.st_ino) {
            context.error(xcopyError(
                QStringLiteral("no se puede copiar un archivo sobre sí mismo: %1").arg(paths[0])));
            return false;
        }
        // A file that did not reach its destination is the only copy: the script's DEL of
        // it (the archive of an RA run) must not run.
        if (!copier.copyFile(in.fd.get(), st, dstDir.get(), target, source.file))
            context.keptFiles << QFileInfo(source.file).canonicalFilePath();
    } else {
        Fd srcDir(::open(QFile::encodeName(source.folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!srcDir.valid() || ::fstat(srcDir.get(), &st) != 0) {
            context.error(xcopyError(QStringLiteral("no se puede leer la carpeta de origen %1: %2")
                                         .arg(source.folder, describeErrno(errno))));
            return false;
        }
        if (st.st_dev == dstStat.st_dev && st.st_ino == dstStat.st_ino) {
            context.error(xcopyError(
                QStringLiteral("el origen y el destino son la misma carpeta: %1").arg(paths[0])));
            return false;
        }
        copier.copyRoot(srcDir.get(), st, source.folder, source.pattern, dstDir.get());
    }
    if (context.output)
        context.output(QStringLiteral("%1 archivo(s) copiado(s)").arg(copier.copied()));
    return !copier.failed();
}
