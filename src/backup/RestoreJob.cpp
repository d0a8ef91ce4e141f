// The restore engine: fetch, plan, write safely.
#include "backup/RestoreJob.h"

#include "backup/BackupArchive.h"
#include "catalogue/CatalogueError.h"
#include "ftp/RunSession.h"
#include "ftp/cFTP.h"
#include "util/AsyncTask.h"
#include "util/BoundedQueue.h"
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
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString failure(const QString& what, const QString& path, int error) {
    return QStringLiteral("%1 %2: %3.")
        .arg(what, QDir::toNativeSeparators(path), SystemError::describe(error));
}

// Creates the folders between root and `folder`; none of those already there may be a link,
// so nothing is written where a link would lead.
bool makeFolders(const QString& folder, const QString& root, QString* error) {
    if (!QDir().mkpath(root)) {
        *error = failure(QStringLiteral("No se puede crear la carpeta"), root, errno);
        return false;
    }
    const QString rel = QDir(root).relativeFilePath(folder);
    if (rel == QLatin1String("."))
        return true;
    QString path = root;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        struct stat st {};
        if (::lstat(encoded(path).constData(), &st) == 0) {
            if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) {
                *error = QStringLiteral("%1 no es una carpeta: no se escribe a través de ella.")
                             .arg(QDir::toNativeSeparators(path));
                return false;
            }
            continue;
        }
        if (::mkdir(encoded(path).constData(), 0755) != 0 && errno != EEXIST) {
            *error = failure(QStringLiteral("No se puede crear la carpeta"), path, errno);
            return false;
        }
    }
    return true;
}

// The folders this run has already made or looked at: thousands of files share a few
// folders, and looking at every folder on the way again for each file cost as much as
// writing it. The writers of a restore share it.
class ReadyFolders {
public:
    bool make(const QString& folder, const QString& root, QString* error) {
        const QString key = root + QLatin1Char('\0') + folder;
        const std::lock_guard lock(mutex_);
        if (ready_.contains(key))
            return true;
        if (!makeFolders(folder, root, error))
            return false;
        ready_.insert(key);
        return true;
    }

private:
    std::mutex mutex_;
    QSet<QString> ready_;
};

// What one writer of a restore keeps to itself, added up once all are done.
struct WriterShare {
    std::vector<char> buffer = std::vector<char>(std::size_t(1) << 16);
    QStringList failures;
    int restored = 0;
    bool stopped = false;
};

// Small files of an archive, read whole by the archive's reader and handed to the writer, so
// that reading the archive and writing the files go on at once.
class HandedFiles {
public:
    struct File {
        int item = -1;
        QByteArray data;
    };
    // Files up to this size are handed over; a larger one is written by the reader itself.
    static constexpr qint64 largest = qint64(1) << 20;

    // Whether the writer has enough waiting: then the reader writes the next file itself.
    bool writerBusy() const { return files_.waiting() >= kEnoughWaiting; }
    // Blocks while the files waiting hold more than their share of memory.
    void add(File&& file) { files_.push(std::move(file)); }
    void close() { files_.close(); }
    bool take(File* file) { return files_.pop(file); }

private:
    static constexpr qint64 kWaitingBytes = qint64(16) << 20;
    static constexpr std::size_t kEnoughWaiting = 4;
    BoundedQueue<File> files_{kWaitingBytes, [](const File& file) { return file.data.size(); }};
};

// The stored modification time; the access time is left as it is.
struct StoredTimes {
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
        temp_ = encoded(QFileInfo(dest).path() + QStringLiteral("/.tarvex-restaurando-XXXXXX"));
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0) {
            const int e = errno;
            temp_.clear();
            *error = failure(QStringLiteral("No se puede escribir en la carpeta"),
                             QFileInfo(dest).path(), e);
            return false;
        }
        return true;
    }
    bool write(const char* data, qint64 size, QString* error) {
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
            const ssize_t n = ::copy_file_range(source, nullptr, fd_, nullptr, size_t(size), 0);
            if (n >= 0 || errno != EINTR)
                return qint64(n);
        }
    }
    bool finish(QString* error) {
        ::fchmod(fd_, item_.entry.hasMode ? item_.entry.mode : 0644);
        setTimes(fd_, item_.entry);
        if (::close(fd_) != 0) {
            fd_ = -1;
            *error =
                failure(QStringLiteral("No se puede escribir"), item_.place.destination, errno);
            return false;
        }
        fd_ = -1;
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
    if (::lstat(encoded(item.place.destination).constData(), &st) != 0)
        return RestoreItem::Found::Nothing;
    const BackupEntry& e = item.entry;
    switch (e.type) {
    case BackupEntry::Type::Folder:
        return S_ISDIR(st.st_mode) ? RestoreItem::Found::Same : RestoreItem::Found::Other;
    case BackupEntry::Type::Link: {
        char buf[4096];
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
    if (there == stored && st.st_size == e.size)
        return RestoreItem::Found::Same;
    return there > stored ? RestoreItem::Found::Newer : RestoreItem::Found::Older;
}

QString shown(const RestoreItem& item) {
    return item.place.destination.isEmpty() ? item.entry.path
                                            : QDir::toNativeSeparators(item.place.destination);
}

} // namespace

RestoreJob::RestoreJob(BackupSite site, Backup backup, TrustPolicy trust)
    : site_(std::move(site)), backup_(std::move(backup)), trust_(trust) {}

RestoreJob::~RestoreJob() = default;

bool RestoreJob::open(QString* error) {
    if (backup_.remote) {
        fetched_ = std::make_unique<QTemporaryDir>();
        localArchive_ = fetched_->filePath(QStringLiteral("copia.rar"));
        cFTP ftp;
        ftp.SetTransferBinary();
        if (!RunSession::open(ftp, ServerAddress::parse(site_.server), site_.user, site_.password,
                              trust_, error))
            return false;
        if (!ftp.SimpleFTPGetFile(localArchive_, backup_.location)) {
            *error = ftp.GetLastErrorMessage();
            return false;
        }
        ftp.CloseConnection();
    } else if (backup_.isArchive()) {
        localArchive_ = backup_.location;
    }
    entries_ = BackupHistory::contents(backup_, sourcePath(), error);
    return error->isEmpty();
}

QString RestoreJob::sourcePath() const {
    return backup_.isArchive() ? localArchive_ : backup_.location;
}

void RestoreJob::decide(RestoreItem& item, const RestoreOptions& options) const {
    item.found = foundAt(item);
    item.write = false;
    item.ask = false;
    switch (item.found) {
    case RestoreItem::Found::Nothing:
        item.write = true;
        return;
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
        item.write = item.found == RestoreItem::Found::Older;
        if (!item.write)
            item.skipped = QStringLiteral("el archivo existente es más reciente");
        return;
    case RestoreOptions::Existing::Replace:
        item.write = true;
        return;
    case RestoreOptions::Existing::Ask:
        item.ask = true;
        item.skipped = QStringLiteral("ya existe (no se reemplaza)");
        return;
    }
}

bool RestoreJob::plan(const RestoreOptions& options, QString* error) {
    items_.clear();
    RestorePlan::Origin origin;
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
    QList<int> out;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].ask)
            out.append(i);
    return out;
}

void RestoreJob::answer(int item, bool replace) {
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
        if (!item.place.refusal.isEmpty())
            out.refused.append(QStringLiteral("%1: %2").arg(item.entry.path, item.place.refusal));
        else if (!item.write && !item.skipped.isEmpty() &&
                 item.entry.type != BackupEntry::Type::Folder)
            out.skipped.append(QStringLiteral("%1: %2").arg(shown(item), item.skipped));
        if (!item.write)
            continue;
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

    // A plain copy's files are copied by the kernel where the file systems allow it.
    std::atomic<bool> kernelCopy{true};
    std::atomic<int> filesDone{0};
    std::atomic<qint64> bytesDone{0};
    const auto stopAsked = [stop] { return stop && stop->load(); };
    // `reports`: this writer runs on the calling thread, which tells the progress.
    auto restoreOne = [&](const RestoreItem& item, const std::function<qint64(char*, qint64)>& read,
                          int source, WriterShare& share, bool reports) {
        QString error;
        FileWriter writer(item, readyFolders);
        if (!writer.begin(&error)) {
            share.failures.append(error);
            return;
        }
        bool copying = source >= 0 && kernelCopy.load(std::memory_order_relaxed);
        for (qint64 done = 0;;) {
            if (stopAsked()) {
                share.stopped = true;
                return;
            }
            qint64 n = 0;
            if (copying) {
                n = writer.copyFrom(source, qint64(8) << 20);
                if (n < 0 && done == 0 &&
                    (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                    kernelCopy.store(false, std::memory_order_relaxed);
                    copying = false;
                    continue;
                }
                if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
                    share.failures.append(failure(QStringLiteral("No se puede escribir"),
                                                  item.place.destination, errno));
                    return;
                }
            } else {
                n = read(share.buffer.data(), qint64(share.buffer.size()));
            }
            if (n < 0) {
                share.failures.append(
                    QStringLiteral("No se puede leer %1 de la copia.").arg(item.entry.path));
                return;
            }
            if (n == 0)
                break;
            if (!copying && !writer.write(share.buffer.data(), n, &error)) {
                share.failures.append(error);
                return;
            }
            done += n;
            bytesDone += n;
        }
        if (!writer.finish(&error)) {
            share.failures.append(error);
            return;
        }
        ++share.restored;
        ++filesDone;
        if (reports && progress) {
            p.files = filesDone.load();
            p.bytes = bytesDone.load();
            p.current = shown(item);
            progress(p);
        }
    };

    // The files are written by a few workers at once: each file costs the system far more in
    // making, naming and closing it than in its bytes, and those calls run side by side.
    const int cores = AsyncTask::cores();
    std::vector<WriterShare> shares(std::size_t(std::clamp(cores, 1, 4)));
    if (backup_.isArchive()) {
        BackupArchive archive;
        if (!archive.open(localArchive_)) {
            out.failures.append(archive.errorString());
            return out;
        }
        const bool handOver = cores > 1;
        HandedFiles handed;
        // The archive is read in its order by one reader, which hands small files read whole
        // to the writer on the calling thread, and writes the others itself, the large ones
        // and those that come while the writer has enough to do.
        const auto readArchive = [&](WriterShare& share) {
            BackupEntry e;
            while (!stopAsked() && !files.isEmpty() && archive.next(&e)) {
                const int i = files.value(e.path, -1);
                if (i < 0 || e.type != BackupEntry::Type::File)
                    continue;
                files.remove(e.path);
                const auto fromArchive = [&](char* b, qint64 n) { return archive.read(b, n); };
                if (!handOver || e.size > HandedFiles::largest || handed.writerBusy()) {
                    restoreOne(items_[i], fromArchive, -1, share, !handOver);
                    continue;
                }
                // Read to its end, which the header's size is only expected to be: one byte
                // more of room shows the end without growing the data.
                HandedFiles::File file{
                    i, QByteArray(qsizetype(std::max<qint64>(e.size, 0)) + 1, Qt::Uninitialized)};
                qint64 got = 0;
                for (;;) {
                    if (got == file.data.size())
                        file.data.resize(file.data.size() * 2);
                    const qint64 n = archive.read(file.data.data() + got, file.data.size() - got);
                    if (n <= 0) {
                        got = n < 0 ? -1 : got;
                        break;
                    }
                    got += n;
                }
                if (got < 0) {
                    share.failures.append(QStringLiteral("No se puede leer %1 de la copia.")
                                              .arg(items_[i].entry.path));
                    continue;
                }
                file.data.truncate(qsizetype(got));
                handed.add(std::move(file));
            }
            if (stopAsked())
                share.stopped = true;
            handed.close();
        };
        AsyncTask::parallel(handOver ? 2 : 1, [&](int worker) {
            WriterShare& share = shares[std::size_t(worker)];
            if (worker == 1 || !handOver) {
                readArchive(share);
                return;
            }
            HandedFiles::File file;
            while (handed.take(&file)) {
                qint64 at = 0;
                restoreOne(
                    items_[file.item],
                    [&](char* b, qint64 n) {
                        const qint64 part = std::min(n, qint64(file.data.size()) - at);
                        std::memcpy(b, file.data.constData() + at, std::size_t(part));
                        at += part;
                        return part;
                    },
                    -1, share, true);
            }
        });
    } else {
        // In the order of the backup's list, each claim a run of files of one folder: two
        // workers writing in the same folder would queue for its lock at every file.
        std::vector<int> order;
        order.reserve(std::size_t(files.size()));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            order.push_back(it.value());
        std::sort(order.begin(), order.end());
        const auto folderOf = [&](std::size_t k) {
            const QString& dest = items_[order[k]].place.destination;
            return QStringView(dest).left(dest.lastIndexOf(QLatin1Char('/')));
        };
        constexpr std::size_t longest = 256;
        std::vector<std::size_t> runs{0};
        for (std::size_t k = 1; k < order.size(); ++k)
            if (k - runs.back() >= longest || folderOf(k) != folderOf(k - 1))
                runs.push_back(k);
        runs.push_back(order.size());
        std::atomic<std::size_t> next{0};
        const int workers = int(std::min(shares.size(), runs.size() - 1));
        AsyncTask::parallel(std::max(workers, 1), [&](int worker) {
            WriterShare& share = shares[std::size_t(worker)];
            for (;;) {
                const std::size_t run = next.fetch_add(1);
                if (run + 1 >= runs.size() || share.stopped)
                    return;
                for (std::size_t k = runs[run]; k < runs[run + 1]; ++k) {
                    const RestoreItem& item = items_[order[k]];
                    if (stopAsked()) {
                        share.stopped = true;
                        return;
                    }
                    // Read straight from the file: a buffered reader would only copy the
                    // bytes once more.
                    const int source = ::open(
                        encoded(backup_.location + QLatin1Char('/') + item.entry.path).constData(),
                        O_RDONLY | O_CLOEXEC);
                    if (source < 0) {
                        share.failures.append(
                            QStringLiteral("No se puede leer %1 de la copia: %2.")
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
                        source, share, worker == 0);
                    ::close(source);
                }
            }
        });
    }
    for (const WriterShare& share : shares) {
        out.restored += share.restored;
        out.failures += share.failures;
        out.stopped = out.stopped || share.stopped;
    }
    if (out.stopped)
        return out;

    // Links last: no file is written after a link could lead it elsewhere.
    for (const RestoreItem& item : items_) {
        if (!item.write || item.entry.type != BackupEntry::Type::Link)
            continue;
        QString error;
        if (!makeFolders(QFileInfo(item.place.destination).path(), item.place.root, &error)) {
            out.failures.append(error);
            continue;
        }
        const QByteArray dest = encoded(item.place.destination);
        const QByteArray temp = dest + ".tarvex-restaurando";
        ::unlink(temp.constData());
        if (::symlink(encoded(item.entry.linkTarget).constData(), temp.constData()) != 0 ||
            ::rename(temp.constData(), dest.constData()) != 0) {
            out.failures.append(failure(QStringLiteral("No se puede crear el enlace"),
                                        item.place.destination, errno));
            ::unlink(temp.constData());
            continue;
        }
        setTimes(dest, item.entry);
        ++out.restored;
    }
    // Folder times last, deepest first: writing inside a folder changes its time.
    QList<const RestoreItem*> folders;
    for (const RestoreItem& item : items_)
        if (item.entry.type == BackupEntry::Type::Folder && item.write)
            folders.append(&item);
    std::sort(folders.begin(), folders.end(), [](const RestoreItem* a, const RestoreItem* b) {
        return a->place.destination.size() > b->place.destination.size();
    });
    for (const RestoreItem* item : folders) {
        const QByteArray dest = encoded(item->place.destination);
        if (item->entry.hasMode)
            ::chmod(dest.constData(), item->entry.mode);
        setTimes(dest, item->entry);
    }
    return out;
}
