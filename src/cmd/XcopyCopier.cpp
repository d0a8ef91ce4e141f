// The walk of an XCOPY, its copies on a few workers, and the telling in the walk's order.

#include "cmd/XcopyCopier.h"

#include "cmd/ProgressReport.h"
#include "cmd/XcopyDestinationNames.h"
#include "cmd/XcopyResultLines.h"
#include "util/AsyncTask.h"
#include "util/FolderRuns.h"

#include <QFile>

#include <algorithm>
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

QString failedText(const QString& shown, const QString& reason) {
    return xcopyError(QStringLiteral("no se pudo copiar \"%1\": %2").arg(shown, reason));
}

// The destination refused the write: the folder that refused it is what the operator must
// look at, not the source.
QString refusedText(const QByteArray& target, const QString& folder, const QString& reason) {
    return xcopyError(QStringLiteral("no se pudo copiar \"%1\" en la carpeta de destino \"%2\": %3")
                          .arg(QFile::decodeName(target), folder, reason));
}

QString folderRefusedText(const QByteArray& target, const QString& folder, const QString& reason) {
    return xcopyError(QStringLiteral("no se pudo crear la carpeta \"%1\" en la carpeta de destino "
                                     "\"%2\": %3")
                          .arg(QFile::decodeName(target), folder, reason));
}

QString specialReason(unsigned mode) {
    return QStringLiteral("es %1, no un archivo ni una carpeta")
        .arg(CommandSupport::describeSpecialFile(mode));
}

// A folder given with its separator at the end ("origen\*.*", "/") takes no second one.
QString childShown(const QString& folder, const QByteArray& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + QFile::decodeName(name);
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

// Whether a landing failed writing into the destination folder, not reading the source.
bool atDestination(FileLanding::Failure::Step step) {
    return step == FileLanding::Failure::Create || step == FileLanding::Failure::Write ||
           step == FileLanding::Failure::Name;
}

// How XCOPY lands the files of the folder `dirFd`; `own`: a folder this copy made, still
// under its temporary name, where only this copy writes. A file replaces one of its name,
// read-only too, as /R asks.
FileLanding::Options landingIn(int dirFd, bool own) {
    FileLanding::Options options;
    options.own = own;
    options.plainModes = FileLanding::createKeepsPlainModes(dirFd);
    return options;
}

// Lands one file with the source's times and checks it before it takes its name, so that a
// copy that does not match its original never replaces the previous file of that name: it is
// taken away, and `checked` names the mismatch. What failed, if anything.
// Read-only is not carried over, as XCOPY without /K does not.
FileLanding::Failure land(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                          const FileLanding::Options& options, const CopyVerifier::Copied& names,
                          bool content, std::vector<char>& buffer, std::vector<char>& compared,
                          CopyVerifier::Checked* checked) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    FileLanding landing(dstDir, target, options);
    FileLanding::Failure failure = landing.begin((st.st_mode & 0777) | S_IWUSR);
    if (!failure)
        failure = landing.copyFrom(srcFd, st, buffer, FileLanding::Watch());
    if (!failure)
        failure = landing.settle(times);
    if (failure)
        return failure;
    CopyVerifier::check(names, srcFd, dstDir, landing.written(), content, compared, checked);
    if (!checked->mismatch.isEmpty())
        return {};
    return landing.name();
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
    QString dstFolder;            // the destination folder, as the operator is told of it
    FileLanding::Options landing; // how it lands in the destination folder
    int error = 0;                // the errno of a failed open or copy
    bool refused = false;         // the error is the destination folder's, refusing the write
    bool stopped = false;         // left uncopied: the operator stopped the run first
    unsigned special = 0;         // the st_mode of what stood there instead of a file
    CopyVerifier::Checked checked;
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
    QByteArray made;               // the temporary name it was made under, if it is new,
    QString shown;                 // its source, as the operator is told of it,
    struct timespec times[2] = {}; // the source's times,
    bool existed = false;          // and whether it was there before this copy
};

// A stretch of the walk: its files, what it found, in order, and how many folders' handles
// wait for its telling.
struct XcopyCopier::Batch {
    std::vector<Job> jobs;
    std::vector<Event> events;
    std::size_t folders = 0;
    std::unique_ptr<AsyncTask::Background> copy;
};

XcopyCopier::XcopyCopier(ScriptContext& context, const XcopyOptions& options,
                         const struct stat& destinationRoot, int workers)
    : context_(context), options_(options), destRoot_(destinationRoot),
      workers_(std::max(1, workers)), walking_(std::make_unique<Batch>()) {}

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
    walking_->events.push_back(std::move(event));
}

// Left out on purpose: named, so the transcript tells what the copy lacks, but the run
// does not fail for it.
void XcopyCopier::leftOut(const QString& shown, const QString& reason) {
    message(XcopyResultLines::leftOut(shown, reason), false);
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
    finishCopying();
    src->release();
    dst->release();
}

void XcopyCopier::copyFolder(const SharedFd& srcDir, const QString& shown, const QString& pattern,
                             const SharedFd& dstDir, const QString& dstShown, bool dstExisted) {
    std::vector<CommandSupport::FolderEntry> entries;
    if (!CommandSupport::listFolder(srcDir->get(), &entries)) {
        failLater(shown, QStringLiteral("no se pudo leer la carpeta"));
        return;
    }
    const bool matchAll = pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
    XcopyDestinationNames names(dstDir->get(), dstExisted);
    const FileLanding::Options landing = landingIn(dstDir->get(), !dstExisted);
    for (const CommandSupport::FolderEntry& entry : entries) {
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
        addFile(srcDir, entry.name, shown, dstDir, names.targetFor(entry.name), dstShown, landing);
    }
}

void XcopyCopier::addFile(const SharedFd& srcDir, const QByteArray& name, const QString& shown,
                          const SharedFd& dstDir, const QByteArray& target, const QString& dstShown,
                          const FileLanding::Options& landing) {
    Job job;
    job.landing = landing;
    job.srcDir = srcDir;
    job.dstDir = dstDir;
    job.name = name;
    job.target = target;
    job.shown = childShown(shown, name);
    job.dstShown = childShown(dstShown, target);
    job.dstFolder = dstShown;
    Event event{Event::File};
    event.job = walking_->jobs.size();
    walking_->jobs.push_back(std::move(job));
    walking_->events.push_back(std::move(event));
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
    // A folder that is not there yet is made under a temporary name and takes its own once it
    // is whole, when it is told: a copy cut short leaves no half file under a name of the
    // backup, and the files inside need no temporary names of their own.
    bool existed = false;
    QByteArray made;
    struct stat there;
    if (::fstatat(dstDir->get(), target.constData(), &there, 0) == 0) {
        if (!S_ISDIR(there.st_mode)) {
            failHere(QStringLiteral("en el destino hay un archivo con el nombre de esta carpeta"));
            return;
        }
        existed = true;
    } else if (errno != ENOENT) {
        failHere(describeErrno(errno));
        return;
    } else {
        made = FileLanding::temporaryName();
        if (::mkdirat(dstDir->get(), made.constData(), (st.st_mode & 07777) | S_IRWXU) != 0) {
            message(folderRefusedText(target, dstShown, describeErrno(errno)), true);
            return;
        }
    }
    const QByteArray& opened = existed ? target : made;
    auto out = std::make_shared<Fd>(
        ::openat(dstDir->get(), opened.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!out->valid()) {
        failHere(describeErrno(errno));
        if (!existed)
            ::unlinkat(dstDir->get(), made.constData(), AT_REMOVEDIR);
        return;
    }
    walking_->events.push_back(Event(Event::FolderBegin));
    ancestors_.insert(id);
    copyFolder(sub, entryShown, pattern, out, childShown(dstShown, target), existed);
    ancestors_.remove(id);
    Event end{Event::FolderEnd};
    end.parent = dstDir;
    end.folder = std::move(out);
    end.target = target;
    end.made = made;
    end.shown = entryShown;
    end.times[0] = st.st_atim;
    end.times[1] = st.st_mtim;
    end.existed = existed;
    walking_->events.push_back(std::move(end));
    ++walking_->folders;
    flushIfFull();
}

void XcopyCopier::flushIfFull() {
    if (walking_->jobs.size() >= batchFiles || walking_->folders >= batchFolders)
        flush();
}

// The stretch walked so far goes to the workers, and the walk goes on while they copy it;
// the stretch before it is told first, once copied. One worker copies on this thread.
void XcopyCopier::flush() {
    finishCopying();
    copying_ = std::move(walking_);
    walking_ = std::make_unique<Batch>();
    Batch* batch = copying_.get();
    if (workers_ > 1 && !batch->jobs.empty())
        batch->copy =
            std::make_unique<AsyncTask::Background>([this, batch] { runJobs(batch->jobs); });
    else
        runJobs(batch->jobs);
}

void XcopyCopier::finishCopying() {
    if (!copying_)
        return;
    if (copying_->copy)
        copying_->copy->wait();
    for (const Event& event : copying_->events)
        tell(event, copying_->jobs);
    copying_.reset();
}

void XcopyCopier::runJobs(std::vector<Job>& jobs) const {
    if (jobs.empty())
        return;
    // A large folder is shared in several runs, enough of them for the workers to even out.
    const std::size_t longest =
        std::clamp<std::size_t>(jobs.size() / (std::size_t(workers_) * 8), 1, 256);
    const FolderRuns runs(jobs.size(), longest,
                          [&](std::size_t i) { return jobs[i].dstDir == jobs[i - 1].dstDir; });
    struct Scratch {
        std::vector<char> buffer;
        std::vector<char> compared;
    };
    std::vector<Scratch> scratch(std::size_t(runs.workers(workers_)));
    runs.share(workers_, [&](int worker, std::size_t first, std::size_t end) {
        Scratch& own = scratch[std::size_t(worker)];
        for (std::size_t i = first; i < end; ++i) {
            Job& job = jobs[i];
            // The entry may have been swapped for a FIFO since the walk saw it.
            const CommandSupport::OpenedFile in =
                CommandSupport::openToRead(job.srcDir->get(), job.name.constData());
            if (in.error)
                job.error = in.error;
            else if (in.special())
                job.special = in.st.st_mode;
            else if (!ProgressReport::file(job.shown, in.st.st_size))
                job.stopped = true; // "Detener": the files not yet begun stay uncopied
            else if (const FileLanding::Failure failure =
                         land(in.fd.get(), in.st, job.dstDir->get(), job.target, job.landing,
                              {job.shown, job.dstShown}, context_.verifyContent, own.buffer,
                              own.compared, &job.checked)) {
                job.error = failure.error;
                job.refused = atDestination(failure.step);
            }
        }
        return true;
    });
}

void XcopyCopier::tell(const Event& event, std::vector<Job>& jobs) {
    switch (event.kind) {
    case Event::Failure:
        ++failures_;
        [[fallthrough]];
    case Event::Message:
        context_.error(event.text);
        return;
    case Event::File: {
        Job& job = jobs[event.job];
        if (job.special != 0) {
            context_.error(XcopyResultLines::leftOut(job.shown, specialReason(job.special)));
            context_.skippedEntries << job.shown;
        } else if (job.stopped) {
            ++failures_;
            ++stopped_; // told once for the whole copy (OperatorStop)
        } else if (job.refused) {
            ++failures_;
            context_.error(refusedText(job.target, job.dstFolder, describeErrno(job.error)));
        } else if (job.error != 0)
            fail(job.shown, describeErrno(job.error));
        else
            landedOne(std::move(job.checked));
        return;
    }
    case Event::FolderBegin:
        landedBelow_.push_back(0);
        return;
    case Event::FolderEnd: {
        const int below = landedBelow_.back();
        landedBelow_.pop_back();
        if (below == 0 && !options_.emptyFolders && !event.existed) {
            ::unlinkat(event.parent->get(), event.made.constData(), AT_REMOVEDIR);
            return;
        }
        // The files inside stay under the hidden name when it cannot take its own: the run
        // fails, and no previous folder of that name is replaced.
        if (!event.existed &&
            !FileLanding::renameNoReplace(event.parent->get(), event.made, event.target))
            fail(event.shown, describeErrno(errno));
        // Last, since every file written inside has moved the folder's time.
        ::futimens(event.folder->get(), event.times);
        landedBelow_.back() += below;
        return;
    }
    }
}

void XcopyCopier::landedOne(CopyVerifier::Checked&& checked) {
    landed_.push_back(std::move(checked));
    ++landedBelow_.back();
    if (onLanded)
        onLanded(copied());
}

bool XcopyCopier::copyOne(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
                          const QString& shown, const QString& dstShown) {
    std::vector<char> buffer;
    if (!ProgressReport::file(shown, st.st_size)) {
        ++failures_;
        ++stopped_;
        return false;
    }
    CopyVerifier::Checked checked;
    if (const FileLanding::Failure failure =
            land(srcFd, st, dstDir, target, landingIn(dstDir, false),
                 {shown, childShown(dstShown, target)}, context_.verifyContent, buffer, buffer,
                 &checked)) {
        if (atDestination(failure.step)) {
            ++failures_;
            context_.error(refusedText(target, dstShown, describeErrno(failure.error)));
        } else {
            fail(shown, describeErrno(failure.error));
        }
        return false;
    }
    landedOne(std::move(checked));
    return true;
}
