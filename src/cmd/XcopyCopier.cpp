// The walk of an XCOPY, its copies on a few workers, and the telling in the walk's order.

#include "cmd/XcopyCopier.h"

#include "cmd/ProgressReport.h"
#include "cmd/XcopyDestinationNames.h"
#include "cmd/XcopyFileCopy.h"
#include "util/AsyncTask.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using CommandSupport::describeErrno;
using CommandSupport::Fd;

// A stretch of the walk is copied and told once it holds this many files, or this many
// folders whose handles wait for it: the batches stay big enough to share, and the open
// handles far below the process's limit.
constexpr std::size_t batchFiles = 2048;
constexpr std::size_t batchFolders = 128;

QString xcopyError(const QString& reason) {
    return QStringLiteral("XCOPY: ") + reason;
}

struct SourceEntry {
    QByteArray name;
    unsigned char type;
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

QString failedText(const QString& shown, const QString& reason) {
    return xcopyError(QStringLiteral("no se pudo copiar \"%1\": %2").arg(shown, reason));
}

QString leftOutText(const QString& shown, const QString& reason) {
    return xcopyError(QStringLiteral("aviso: se omite \"%1\": %2").arg(shown, reason));
}

QString specialReason(unsigned mode) {
    return QStringLiteral("es %1, no un archivo ni una carpeta")
        .arg(CommandSupport::describeSpecialFile(mode));
}

QString childShown(const QString& folder, const QByteArray& name) {
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

} // namespace

// One file to copy, and what became of it.
struct XcopyCopier::Job {
    SharedFd srcDir;
    SharedFd dstDir;
    QByteArray name;
    QByteArray target;
    QString shown;
    QString dstShown;
    int error = 0;        // the errno of a failed open or copy
    unsigned special = 0; // the st_mode of what stood there instead of a file
};

// What the walk did, in its order: a line to tell, a file copied, a folder entered or left.
struct XcopyCopier::Event {
    enum Kind { Message, Failure, File, FolderBegin, FolderEnd };
    explicit Event(Kind kind) : kind(kind) {}
    Kind kind;
    QString text;                  // Message, Failure
    std::size_t job = 0;           // File
    SharedFd parent;               // FolderEnd: the destination folder holding it,
    SharedFd folder;               // the folder itself,
    QByteArray target;             // its name in the parent,
    struct timespec times[2] = {}; // the source's times,
    bool existed = false;          // and whether it was there before this copy
};

XcopyCopier::XcopyCopier(ScriptContext& context, const XcopyOptions& options,
                         const struct stat& destinationRoot, int workers)
    : context_(context), options_(options), destRoot_(destinationRoot),
      workers_(std::max(1, workers)) {}

XcopyCopier::~XcopyCopier() = default;

void XcopyCopier::fail(const QString& shown, const QString& reason) {
    ++failures_;
    context_.error(failedText(shown, reason));
}

void XcopyCopier::failLater(const QString& shown, const QString& reason) {
    message(failedText(shown, reason), true);
}

void XcopyCopier::message(const QString& text, bool failure) {
    Event event{failure ? Event::Failure : Event::Message};
    event.text = text;
    events_.push_back(std::move(event));
}

// Left out on purpose: named, so the transcript tells what the copy lacks, but the run
// does not fail for it.
void XcopyCopier::leftOut(const QString& shown, const QString& reason) {
    message(leftOutText(shown, reason), false);
    context_.skippedEntries << shown;
}

void XcopyCopier::leftOutSpecial(const QString& shown, unsigned mode) {
    leftOut(shown, specialReason(mode));
}

void XcopyCopier::copyTree(int srcDir, const struct stat& st, const QString& shown,
                           const QString& pattern, int dstDir, const QString& dstShown) {
    // Both folders belong to the caller: held here without being closed.
    const SharedFd src = std::make_shared<Fd>(srcDir);
    const SharedFd dst = std::make_shared<Fd>(dstDir);
    ancestors_.insert(qMakePair(st.st_dev, st.st_ino));
    copyFolder(src, shown, pattern, dst, dstShown, true);
    flush();
    src->release();
    dst->release();
}

void XcopyCopier::copyFolder(const SharedFd& srcDir, const QString& shown, const QString& pattern,
                             const SharedFd& dstDir, const QString& dstShown, bool dstExisted) {
    bool listed = false;
    const std::vector<SourceEntry> entries = readEntries(srcDir->get(), &listed);
    if (!listed) {
        failLater(shown, QStringLiteral("no se pudo leer la carpeta"));
        return;
    }
    const bool matchAll = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
    XcopyDestinationNames names(dstDir->get(), dstExisted);
    for (const SourceEntry& entry : entries) {
        unsigned char type = entry.type;
        const bool matches =
            matchAll || CommandSupport::matchesWildcard(QFile::decodeName(entry.name), pattern);
        struct stat st;
        if (type != DT_DIR && type != DT_REG) {
            // Links are followed, as a copy of the data they point at.
            if (::fstatat(srcDir->get(), entry.name.constData(), &st, 0) != 0) {
                const int error = errno;
                struct stat link;
                if (::fstatat(srcDir->get(), entry.name.constData(), &link, AT_SYMLINK_NOFOLLOW) ==
                        0 &&
                    S_ISLNK(link.st_mode)) {
                    // A link leading nowhere holds no data to save.
                    if (matches)
                        leftOut(childShown(shown, entry.name),
                                CommandSupport::describeLinkProblem(error));
                    continue;
                }
                failLater(childShown(shown, entry.name), describeErrno(error));
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (options_.subfolders)
                copySubfolder(srcDir, entry.name, shown, pattern, dstDir, dstShown, names);
            continue;
        }
        if (!matches)
            continue;
        // Pipes, sockets and devices are not files to back up.
        if (type != DT_REG) {
            leftOutSpecial(childShown(shown, entry.name), st.st_mode);
            continue;
        }
        addFile(srcDir, entry.name, shown, dstDir, names.targetFor(entry.name), dstShown);
    }
}

void XcopyCopier::addFile(const SharedFd& srcDir, const QByteArray& name, const QString& shown,
                          const SharedFd& dstDir, const QByteArray& target,
                          const QString& dstShown) {
    Job job;
    job.srcDir = srcDir;
    job.dstDir = dstDir;
    job.name = name;
    job.target = target;
    job.shown = childShown(shown, name);
    job.dstShown = childShown(dstShown, target);
    Event event{Event::File};
    event.job = jobs_.size();
    jobs_.push_back(std::move(job));
    events_.push_back(std::move(event));
    flushIfFull();
}

void XcopyCopier::copySubfolder(const SharedFd& srcDir, const QByteArray& name,
                                const QString& shown, const QString& pattern,
                                const SharedFd& dstDir, const QString& dstShown,
                                XcopyDestinationNames& names) {
    const QString entryShown = childShown(shown, name);
    const auto failHere = [&](const QString& reason) { failLater(entryShown, reason); };
    auto sub = std::make_shared<Fd>(
        ::openat(srcDir->get(), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!sub->valid() || ::fstat(sub->get(), &st) != 0) {
        failHere(describeErrno(errno));
        return;
    }
    const QPair<dev_t, ino_t> id(st.st_dev, st.st_ino);
    // The destination inside the source, and links that lead back up, would copy forever.
    if (st.st_dev == destRoot_.st_dev && st.st_ino == destRoot_.st_ino) {
        leftOut(entryShown, QStringLiteral("es la carpeta de destino de esta copia"));
        return;
    }
    if (ancestors_.contains(id)) {
        leftOut(entryShown, QStringLiteral("lleva a una carpeta que lo contiene (un bucle)"));
        return;
    }

    const QByteArray target = names.targetFor(name);
    bool existed = false;
    if (::mkdirat(dstDir->get(), target.constData(), (st.st_mode & 07777) | S_IRWXU) != 0) {
        struct stat there;
        if (errno != EEXIST || ::fstatat(dstDir->get(), target.constData(), &there, 0) != 0 ||
            !S_ISDIR(there.st_mode)) {
            failHere(errno == EEXIST ? QStringLiteral("en el destino hay un archivo con el "
                                                      "nombre de esta carpeta")
                                     : describeErrno(errno));
            return;
        }
        existed = true;
    }
    auto out = std::make_shared<Fd>(
        ::openat(dstDir->get(), target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!out->valid()) {
        failHere(describeErrno(errno));
        return;
    }
    events_.push_back(Event(Event::FolderBegin));
    ancestors_.insert(id);
    copyFolder(sub, entryShown, pattern, out, childShown(dstShown, target), existed);
    ancestors_.remove(id);
    Event end{Event::FolderEnd};
    end.parent = dstDir;
    end.folder = std::move(out);
    end.target = target;
    end.times[0] = st.st_atim;
    end.times[1] = st.st_mtim;
    end.existed = existed;
    events_.push_back(std::move(end));
    ++foldersPending_;
    flushIfFull();
}

void XcopyCopier::flushIfFull() {
    if (jobs_.size() >= batchFiles || foldersPending_ >= batchFolders)
        flush();
}

void XcopyCopier::flush() {
    runJobs();
    for (const Event& event : events_)
        tell(event);
    events_.clear();
    jobs_.clear();
    foldersPending_ = 0;
}

void XcopyCopier::runJobs() {
    const std::size_t count = jobs_.size();
    if (count == 0)
        return;
    const int workers = int(std::min<std::size_t>(std::size_t(workers_), count));
    // Small runs of neighbouring files per claim: each worker mostly writes in a folder of
    // its own, instead of both queueing for the same folder's lock.
    const std::size_t run = std::clamp<std::size_t>(count / (std::size_t(workers) * 8), 1, 64);
    std::atomic<std::size_t> next{0};
    AsyncTask::parallel(workers, [&](int) {
        std::vector<char> buffer;
        for (;;) {
            const std::size_t from = next.fetch_add(run, std::memory_order_relaxed);
            if (from >= count)
                return;
            for (std::size_t i = from; i < std::min(count, from + run); ++i) {
                Job& job = jobs_[i];
                // The entry may have been swapped for a FIFO since the walk saw it.
                const CommandSupport::OpenedFile in =
                    CommandSupport::openToRead(job.srcDir->get(), job.name.constData());
                if (in.error)
                    job.error = in.error;
                else if (in.special())
                    job.special = in.st.st_mode;
                else if (!ProgressReport::file(job.shown, in.st.st_size))
                    job.error = ECANCELED; // "Detener": the files not yet begun stay uncopied
                else
                    job.error = XcopyFileCopy::land(in.fd.get(), in.st, job.dstDir->get(),
                                                    job.target, buffer);
            }
        }
    });
}

void XcopyCopier::tell(const Event& event) {
    switch (event.kind) {
    case Event::Failure:
        ++failures_;
        [[fallthrough]];
    case Event::Message:
        context_.error(event.text);
        return;
    case Event::File: {
        const Job& job = jobs_[event.job];
        if (job.special != 0) {
            context_.error(leftOutText(job.shown, specialReason(job.special)));
            context_.skippedEntries << job.shown;
        } else if (job.error != 0)
            fail(job.shown, describeErrno(job.error));
        else
            landedOne(job.shown, job.dstShown);
        return;
    }
    case Event::FolderBegin:
        landedBelow_.push_back(0);
        return;
    case Event::FolderEnd: {
        const int below = landedBelow_.back();
        landedBelow_.pop_back();
        if (below == 0 && !options_.emptyFolders && !event.existed) {
            ::unlinkat(event.parent->get(), event.target.constData(), AT_REMOVEDIR);
            return;
        }
        // Last, since every file written inside has moved the folder's time.
        ::futimens(event.folder->get(), event.times);
        landedBelow_.back() += below;
        return;
    }
    }
}

void XcopyCopier::landedOne(const QString& shown, const QString& dstShown) {
    landed_.push_back({shown, dstShown});
    ++landedBelow_.back();
    if (onLanded)
        onLanded(copied());
}

bool XcopyCopier::copyOne(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                          const QString& shown, const QString& dstShown) {
    std::vector<char> buffer;
    const int error = ProgressReport::file(shown, st.st_size)
                          ? XcopyFileCopy::land(srcFd, st, dstDir, target, buffer)
                          : ECANCELED;
    if (error != 0) {
        fail(shown, describeErrno(error));
        return false;
    }
    landedOne(shown, childShown(dstShown, target));
    return true;
}
