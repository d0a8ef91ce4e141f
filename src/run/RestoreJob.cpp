// The restore engine: fetch, plan, write safely.
#include "run/RestoreJob.h"

#include "catalogue/BackupArchive.h"
#include "catalogue/CatalogueError.h"
#include "ftp/cFTP.h"
#include "util/PathResolver.h"
#include "util/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Builds "WHAT PATH: description." from a saved errno, with the path in native separators.
QString failure(const QString& what, const QString& path, int error) {
    return QStringLiteral("%1 %2: %3.")
        .arg(what, QDir::toNativeSeparators(path), SystemError::describe(error));
}

// Creates the folders between root and `folder`; none of those already there may be a link,
// so nothing is written where a link would lead.
bool makeFolders(const QString& folder, const QString& root, QString* error) {
    // The root itself is made with mkpath and is not checked for links; only the folders below it
    // are.
    if (!QDir().mkpath(root)) {
        *error = failure(QStringLiteral("No se puede crear la carpeta"), root, errno);
        return false;
    }
    // "." when the folder is the root itself, which leaves nothing more to make.
    const QString rel = QDir(root).relativeFilePath(folder);
    if (rel == QLatin1String("."))
        return true;
    QString path = root;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        struct stat st {};
        if (::lstat(encoded(path).constData(), &st) == 0) {
            // An existing part that is a link, or anything other than a folder, stops the whole
            // path, so no later part is made through it.
            if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
                *error = QStringLiteral("%1 no es una carpeta: no se escribe a través de ella.")
                             .arg(QDir::toNativeSeparators(path));
                return false;
            }
            continue;
        }
        // EEXIST is accepted, so another writer making the same folder between the lstat and the
        // mkdir does not fail the file.
        if (::mkdir(encoded(path).constData(), 0755) != 0 && errno != EEXIST) {
            *error = failure(QStringLiteral("No se puede crear la carpeta"), path, errno);
            return false;
        }
    }
    return true;
}

// The folders this run has already made or looked at: thousands of files share a few
// folders, and looking at every folder on the way again for each file cost as much as
// writing it.
class ReadyFolders {
public:
    bool make(const QString& folder, const QString& root, QString* error) {
        // Root and folder are joined by a NUL, which no path holds, so two different pairs cannot
        // share a key. Only successes are remembered; a folder that failed is tried again for the
        // next file under it.
        const QString key = root + QLatin1Char('\0') + folder;
        if (ready_.contains(key))
            return true;
        if (!makeFolders(folder, root, error))
            return false;
        ready_.insert(key);
        return true;
    }

private:
    QSet<QString> ready_;
};

// The stored modification time; the access time is left as it is.
struct StoredTimes {
    // UTIME_OMIT leaves the access time untouched; only the modification time is set, to the
    // stored seconds and nanoseconds.
    explicit StoredTimes(const BackupEntry& e) {
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = time_t(e.mtimeSec);
        times[1].tv_nsec = e.mtimeNsec;
    }
    struct timespec times[2];
};

void setTimes(int fd, const BackupEntry& e) {
    ::futimens(fd, StoredTimes(e).times);
}

void setTimes(const QByteArray& path, const BackupEntry& e) {
    ::utimensat(AT_FDCWD, path.constData(), StoredTimes(e).times, AT_SYMLINK_NOFOLLOW);
}

// Writes one file under a temporary name beside its destination, then gives it its name.
class FileWriter {
public:
    FileWriter(const RestoreItem& item, ReadyFolders& folders) : item_(item), folders_(folders) {}
    // A writer ended before finish succeeded (a failure or a stop) closes its descriptor and
    // removes its temporary file, so neither a partial file nor a leftover name remains.
    ~FileWriter() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temp_.isEmpty())
            ::unlink(temp_.constData());
    }
    bool begin(QString* error) {
        const QString dest = item_.place.destination;
        if (!folders_.make(QFileInfo(dest).path(), item_.place.root, error))
            return false;
        // The temporary file lies in the destination's own folder, so the final rename stays on
        // one file system and replaces the destination in one step. mkstemp fills in the X's in
        // place, so temp_ ends up holding the real name.
        temp_ = encoded(QFileInfo(dest).path() + QStringLiteral("/.tarvex-restaurando-XXXXXX"));
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0) {
            // errno is saved first, because the clear and the path building that follow may change
            // it.
            const int e = errno;
            temp_.clear();
            *error = failure(QStringLiteral("No se puede escribir en la carpeta"),
                             QFileInfo(dest).path(), e);
            return false;
        }
        return true;
    }
    bool write(const char* data, qint64 size, QString* error) {
        // Short writes are continued from where they stopped, and a write broken by a signal is
        // made again.
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *error =
                    failure(QStringLiteral("No se puede escribir"), item_.place.destination, errno);
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }
    // Moves up to `size` bytes from the file `source` in the kernel, without reading them
    // here: the bytes moved, 0 at its end, -1 with errno set on a failure.
    qint64 copyFrom(int source, qint64 size) {
        for (;;) {
            // Null offsets make both descriptors' own offsets advance, so repeated calls continue
            // where the last one ended.
            const ssize_t n = ::copy_file_range(source, nullptr, fd_, nullptr, size_t(size), 0);
            if (n >= 0 || errno != EINTR)
                return qint64(n);
        }
    }
    bool finish(QString* error) {
        ::fchmod(fd_, item_.entry.hasMode ? item_.entry.mode : 0644);
        setTimes(fd_, item_.entry);
        if (::close(fd_) != 0) {
            // The descriptor is marked closed even on failure, so the destructor does not close it
            // again; temp_ is kept, so the destructor removes the file.
            fd_ = -1;
            *error =
                failure(QStringLiteral("No se puede escribir"), item_.place.destination, errno);
            return false;
        }
        fd_ = -1;
        // rename replaces an existing destination; only after it succeeds is the temporary name
        // forgotten.
        if (::rename(temp_.constData(), encoded(item_.place.destination).constData()) != 0) {
            *error =
                failure(QStringLiteral("No se puede reemplazar"), item_.place.destination, errno);
            return false;
        }
        temp_.clear();
        return true;
    }

private:
    const RestoreItem& item_;
    ReadyFolders& folders_;
    QByteArray temp_;
    int fd_ = -1;
};

RestoreItem::Found foundAt(const RestoreItem& item) {
    struct stat st {};
    // lstat does not follow a link at the destination. Any failure, not only a missing entry,
    // counts as Nothing, which leads to writing.
    if (::lstat(encoded(item.place.destination).constData(), &st) != 0)
        return RestoreItem::Found::Nothing;
    const BackupEntry& e = item.entry;
    switch (e.type) {
    case BackupEntry::Type::Folder:
        return S_ISDIR(st.st_mode) ? RestoreItem::Found::Same : RestoreItem::Found::Other;
    case BackupEntry::Type::Link: {
        char buf[4096];
        // Same only when the link's text equals the stored target exactly; an unreadable link
        // counts as Other.
        const ssize_t n = ::readlink(encoded(item.place.destination).constData(), buf, sizeof buf);
        return n >= 0 && QFile::decodeName(QByteArray(buf, int(n))) == e.linkTarget
                   ? RestoreItem::Found::Same
                   : RestoreItem::Found::Other;
    }
    default:
        break;
    }
    if (!S_ISREG(st.st_mode))
        return RestoreItem::Found::Other;
    // An archive that keeps whole seconds only compares in whole seconds.
    const long nsec = e.mtimeNsec == 0 ? 0 : st.st_mtim.tv_nsec;
    const auto there = std::make_pair(std::int64_t(st.st_mtim.tv_sec), nsec);
    const auto stored = std::make_pair(e.mtimeSec, e.mtimeNsec);
    // Same needs equal time and equal size. Otherwise the found file is Newer only when its time
    // is later, so equal times with different sizes give Older.
    if (there == stored && st.st_size == e.size)
        return RestoreItem::Found::Same;
    return there > stored ? RestoreItem::Found::Newer : RestoreItem::Found::Older;
}

QString shown(const RestoreItem& item) {
    // Items with no destination are shown by their path inside the backup.
    return item.place.destination.isEmpty() ? item.entry.path
                                            : QDir::toNativeSeparators(item.place.destination);
}

} // namespace

RestoreJob::RestoreJob(BackupSite site, Backup backup)
    : site_(std::move(site)), backup_(std::move(backup)) {}

RestoreJob::~RestoreJob() = default;

bool RestoreJob::open(QString* error) {
    if (backup_.remote) {
        // The downloaded archive lives in a temporary folder owned by the job and goes when the
        // job does.
        fetched_ = std::make_unique<QTemporaryDir>();
        localArchive_ = fetched_->filePath(QStringLiteral("copia.rar"));
        cFTP ftp;
        ftp.SetAcceptUnverifiedCertificates(true);
        ftp.SetTransferBinary();
        if (!ftp.OpenConnection(site_.server, site_.user, site_.password) ||
            !ftp.SimpleFTPGetFile(localArchive_, backup_.location)) {
            *error = ftp.GetLastErrorMessage();
            return false;
        }
        ftp.CloseConnection();
    } else if (backup_.isArchive()) {
        // A local folder backup leaves localArchive_ empty; sourcePath then gives the folder
        // itself.
        localArchive_ = backup_.location;
    }
    entries_ = BackupHistory::contents(backup_, sourcePath(), error);
    // The result is judged only by whether error is empty afterwards, so the caller passes an
    // empty string.
    return error->isEmpty();
}

QString RestoreJob::sourcePath() const {
    return backup_.isArchive() ? localArchive_ : backup_.location;
}

void RestoreJob::decide(RestoreItem& item, const RestoreOptions& options) const {
    // write and ask are reset here; skipped is not, since plan hands over a fresh item.
    item.found = foundAt(item);
    item.write = false;
    item.ask = false;
    switch (item.found) {
    case RestoreItem::Found::Nothing:
        item.write = true;
        return;
    // Same and Other are skipped whatever the options say. Only Newer and Older reach the options
    // below.
    case RestoreItem::Found::Same:
        item.skipped = QStringLiteral("ya está restaurado");
        return;
    case RestoreItem::Found::Other:
        item.skipped = QStringLiteral("existe y no es del mismo tipo");
        return;
    default:
        break;
    }
    if (options.onlyMissing) {
        item.skipped = QStringLiteral("ya existe");
        return;
    }
    switch (options.existing) {
    case RestoreOptions::Existing::Keep:
        item.skipped = QStringLiteral("ya existe (no se reemplaza)");
        return;
    case RestoreOptions::Existing::KeepNewer:
        // With KeepNewer, a found file is replaced only when it is Older than the stored one.
        item.write = item.found == RestoreItem::Found::Older;
        if (!item.write)
            item.skipped = QStringLiteral("el archivo existente es más reciente");
        return;
    case RestoreOptions::Existing::Replace:
        item.write = true;
        return;
    case RestoreOptions::Existing::Ask:
        item.ask = true;
        // The skip text is set in advance, so an item left unanswered, or answered no, is reported
        // as kept.
        item.skipped = QStringLiteral("ya existe (no se reemplaza)");
        return;
    }
}

bool RestoreJob::plan(const RestoreOptions& options, QString* error) {
    items_.clear();
    RestorePlan::Origin origin;
    // The original places are needed only without a target; with one, origin stays default and is
    // not read.
    if (options.target.isEmpty()) {
        try {
            origin = RestorePlan::Origin::of(site_.nombre);
        } catch (const CatalogueError& failure) {
            *error = failure.description();
            return false;
        }
    }
    const QString target = options.target.isEmpty()
                               ? QString()
                               : QDir::cleanPath(PathResolver::resolve(options.target));
    for (const BackupEntry& entry : entries_) {
        RestoreItem item;
        item.entry = entry;
        // Entries outside options.paths are dropped. An item with no destination gets no decision:
        // it is never written, and run lists its refusal if it has one.
        item.place = RestorePlan::place(entry, backup_.isArchive(), target, origin);
        if (!RestorePlan::chosen(entry, item.place, options.paths))
            continue;
        if (!item.place.destination.isEmpty())
            decide(item, options);
        items_.append(item);
    }
    return true;
}

QList<int> RestoreJob::questions() const {
    // Indexes into items_, valid until the next plan; answer expects one of them.
    QList<int> out;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].ask)
            out.append(i);
    return out;
}

void RestoreJob::answer(int item, bool replace) {
    // Answering clears ask, so run writes the file only when replace is true.
    items_[item].ask = false;
    items_[item].write = replace;
}

RestoreOutcome RestoreJob::run(const std::function<void(const RestoreProgress&)>& progress,
                               const std::atomic<bool>* stop) {
    RestoreOutcome out;
    RestoreProgress p;
    QHash<QString, int> files;
    for (int i = 0; i < items_.size(); ++i) {
        const RestoreItem& item = items_[i];
        // Refusals and skips are reported here before anything is written. Skipped folders are not
        // listed, only files and links.
        if (!item.place.refusal.isEmpty())
            out.refused.append(QStringLiteral("%1: %2").arg(item.entry.path, item.place.refusal));
        else if (!item.write && !item.skipped.isEmpty() &&
                 item.entry.type != BackupEntry::Type::Folder)
            out.skipped.append(QStringLiteral("%1: %2").arg(shown(item), item.skipped));
        if (!item.write)
            continue;
        // Files are keyed by their path in the backup. A path listed twice is written once, from
        // its first item, and counted once in the totals progress shows.
        if (item.entry.type == BackupEntry::Type::File && !files.contains(item.entry.path)) {
            files.insert(item.entry.path, i);
            ++p.totalFiles;
            p.totalBytes += item.entry.size;
        }
    }
    // Folders first, so that even empty ones come back.
    ReadyFolders readyFolders;
    for (const RestoreItem& item : items_) {
        QString error;
        if (item.write && item.entry.type == BackupEntry::Type::Folder &&
            !readyFolders.make(item.place.destination, item.place.root, &error))
            out.failures.append(error);
    }

    // A 64 KiB buffer is shared by every file read through the callback.
    std::vector<char> buffer(std::size_t(1) << 16);
    // A plain copy's files are copied by the kernel where the file systems allow it.
    bool kernelCopy = true;
    auto restoreOne = [&](const RestoreItem& item, const std::function<qint64(char*, qint64)>& read,
                          int source = -1) {
        p.current = shown(item);
        QString error;
        FileWriter writer(item, readyFolders);
        if (!writer.begin(&error)) {
            out.failures.append(error);
            return;
        }
        // The kernel copy is tried only for a folder backup (a source descriptor) and only until
        // it has once proved unusable in this run.
        bool copying = source >= 0 && kernelCopy;
        for (qint64 done = 0;;) {
            // The stop is checked before each chunk; returning lets the writer's destructor remove
            // the half-written file.
            if (stop && stop->load()) {
                out.stopped = true;
                return;
            }
            qint64 n = 0;
            if (copying) {
                // Up to 8 MiB moves per call.
                n = writer.copyFrom(source, qint64(8) << 20);
                // These errors before any byte has moved mean the two file systems do not allow a
                // kernel copy. Nothing was written and the offsets did not move, so this file and
                // every later one go through read and write instead.
                if (n < 0 && done == 0 &&
                    (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    kernelCopy = copying = false;
                    continue;
                }
                // A full disk, a quota or too large a file are the destination's fault and are
                // reported as writing failures, not as reading ones.
                if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
                    out.failures.append(failure(QStringLiteral("No se puede escribir"),
                                                item.place.destination, errno));
                    return;
                }
            } else {
                n = read(buffer.data(), qint64(buffer.size()));
            }
            // Any other negative count is reported as the backup being unreadable.
            if (n < 0) {
                out.failures.append(
                    QStringLiteral("No se puede leer %1 de la copia.").arg(item.entry.path));
                return;
            }
            if (n == 0)
                break;
            if (!copying && !writer.write(buffer.data(), n, &error)) {
                out.failures.append(error);
                return;
            }
            done += n;
            p.bytes += n;
        }
        if (!writer.finish(&error)) {
            out.failures.append(error);
            return;
        }
        ++out.restored;
        ++p.files;
        // Progress is reported after each finished file, never mid-file.
        if (progress)
            progress(p);
    };

    if (backup_.isArchive()) {
        BackupArchive archive;
        if (!archive.open(localArchive_)) {
            out.failures.append(archive.errorString());
            return out;
        }
        BackupEntry e;
        // The archive is read once, in its own order. Each wanted path is removed once restored,
        // so a repeated entry is skipped and reading ends as soon as no file is left.
        while (!out.stopped && !files.isEmpty() && archive.next(&e)) {
            const int i = files.value(e.path, -1);
            if (i < 0 || e.type != BackupEntry::Type::File)
                continue;
            files.remove(e.path);
            restoreOne(items_[i], [&](char* b, qint64 n) { return archive.read(b, n); });
        }
    } else {
        // A folder backup's files are taken in the hash's order, not in the order of items_.
        for (auto it = files.cbegin(); it != files.cend() && !out.stopped; ++it) {
            const RestoreItem& item = items_[it.value()];
            // Read straight from the file: a buffered reader would only copy the bytes once more.
            const int source =
                ::open(encoded(backup_.location + QLatin1Char('/') + item.entry.path).constData(),
                       O_RDONLY | O_CLOEXEC);
            // A file that cannot be opened is named as a failure, and the rest go on.
            if (source < 0) {
                out.failures.append(QStringLiteral("No se puede leer %1 de la copia: %2.")
                                        .arg(item.entry.path, SystemError::describe(errno)));
                continue;
            }
            restoreOne(
                item,
                [&](char* b, qint64 n) {
                    for (;;) {
                        const ssize_t got = ::read(source, b, size_t(n));
                        if (got >= 0 || errno != EINTR)
                            return qint64(got);
                    }
                },
                source);
            ::close(source);
        }
    }
    // A stopped run applies neither links nor folder times.
    if (out.stopped)
        return out;

    // Links last: no file is written after a link could lead it elsewhere.
    for (const RestoreItem& item : items_) {
        if (!item.write || item.entry.type != BackupEntry::Type::Link)
            continue;
        QString error;
        // Folders are checked again here, not through the cache: files written since may have
        // changed what lies on the way.
        if (!makeFolders(QFileInfo(item.place.destination).path(), item.place.root, &error)) {
            out.failures.append(error);
            continue;
        }
        const QByteArray dest = encoded(item.place.destination);
        // The link is made under a name beside the destination (any leftover removed first) and
        // then renamed over it, so an existing entry is replaced in one step.
        const QByteArray temp = dest + ".tarvex-restaurando";
        ::unlink(temp.constData());
        if (::symlink(encoded(item.entry.linkTarget).constData(), temp.constData()) != 0 ||
            ::rename(temp.constData(), dest.constData()) != 0) {
            out.failures.append(failure(QStringLiteral("No se puede crear el enlace"),
                                        item.place.destination, errno));
            ::unlink(temp.constData());
            continue;
        }
        // The link's own time is set, since setTimes does not follow it.
        setTimes(dest, item.entry);
        ++out.restored;
    }
    // Folder times last, deepest first: writing inside a folder changes its time.
    QList<const RestoreItem*> folders;
    for (const RestoreItem& item : items_)
        if (item.entry.type == BackupEntry::Type::Folder && item.write)
            folders.append(&item);
    // A folder's path is always longer than its parent's, so sorting by length, longest first,
    // handles children before their parents.
    std::sort(folders.begin(), folders.end(), [](const RestoreItem* a, const RestoreItem* b) {
        return a->place.destination.size() > b->place.destination.size();
    });
    for (const RestoreItem* item : folders) {
        const QByteArray dest = encoded(item->place.destination);
        // Without a stored mode, a folder keeps the 0755 it was made with.
        if (item->entry.hasMode)
            ::chmod(dest.constData(), item->entry.mode);
        setTimes(dest, item->entry);
    }
    return out;
}
