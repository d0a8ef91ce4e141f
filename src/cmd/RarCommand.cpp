#include "cmd/RarCommand.h"

#include "cmd/CommandSupport.h"
#include "cmd/OperatorStop.h"
#include "cmd/ProgressReport.h"
#include "cmd/Rar5Writer.h"
#include "cmd/RarReadBack.h"
#include "cmd/RarResultLines.h"
#include "cmd/RarStepQueue.h"
#include "util/AsyncTask.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using CommandSupport::describeErrno;
using CommandSupport::Fd;
using CommandSupport::OpenedFile;

QString rarError(const QString& reason) {
    return QStringLiteral("RAR: ") + reason;
}

QString unreadableLine(const QString& shown, const QString& reason) {
    return rarError(QStringLiteral("no se pudo añadir \"%1\": %2").arg(shown, reason));
}

QString specialReason(const struct stat& st) {
    return QStringLiteral("es %1, no un archivo ni una carpeta")
        .arg(CommandSupport::describeSpecialFile(st.st_mode));
}

// The archive being written, and the one of an earlier run it replaces, are not archived.
bool isOwnArchive(const struct stat& st, const Rar5Writer& writer, const struct stat* previous) {
    return writer.isArchiveItself(st) ||
           (previous && st.st_dev == previous->st_dev && st.st_ino == previous->st_ino);
}

// Opens the file of a step that the walk only named. The step becomes the line that tells
// why the file is left out, when it is. Touches nothing but the step.
void prepareStep(RarStep& step, const Rar5Writer& writer, const struct stat* previous) {
    if (step.kind != RarStep::File)
        return;
    if (step.folder) {
        // The entry may have been swapped for a FIFO since the walk saw it.
        OpenedFile in = CommandSupport::openToRead(step.folder->get(), step.name.constData());
        step.folder.reset();
        if (in.error) {
            step.kind = RarStep::Error;
            step.unreadable = true;
            step.text = unreadableLine(step.shown, describeErrno(in.error));
            return;
        }
        if (in.special()) {
            step.kind = RarStep::Error;
            step.text = RarResultLines::leftOut(step.shown, specialReason(in.st));
            return;
        }
        if (isOwnArchive(in.st, writer, previous)) {
            step.kind = RarStep::Nothing;
            return;
        }
        step.st = in.st;
        step.fd = std::move(in.fd);
    }
}

struct Request {
    bool recurse = false;
    QString archive;   // as written on the line
    QStringList names; // entries, from the line and the list files
};

// Walks the sources and hands the writer, in order, what to store and what to tell. A file
// that cannot be read is reported and left out; the run goes on so that everything else is
// saved.
class Archiver {
public:
    Archiver(const Rar5Writer& writer, std::function<void(RarStep&&)> hand, bool recurse,
             const struct stat* previous, const std::atomic<bool>& stop)
        : writer_(writer), hand_(std::move(hand)), recurse_(recurse), previous_(previous),
          stop_(stop) {}

    // Once the archive cannot be written, the rest of the walk is of no use.
    bool broken() const { return stop_.load(std::memory_order_relaxed); }

    // One entry of the list; false when it matched nothing.
    bool addEntry(const QString& entry, const QString& currentDir);
    // A line of output, told in its place among the others.
    void output(const QString& line) {
        RarStep step(RarStep::Output);
        step.text = line;
        hand_(std::move(step));
    }

private:
    bool addPath(const QString& path, const QString& stored, bool wholeFolder);
    void addFolderContents(const std::shared_ptr<const Fd>& folder, const QString& shown,
                           const QString& stored, const QString& pattern, bool storeFolders,
                           int* matched);
    bool addFolderEntry(const QString& stored, const struct stat& st);
    void addFileEntry(CommandSupport::OpenedFile in, const QString& shown, const QString& stored);
    void addFileEntry(const std::shared_ptr<const Fd>& dir, const QByteArray& name,
                      const QString& shown, const QString& stored);
    void error(const QString& line, bool unreadable, const QString& leftOutShown = {}) {
        RarStep step(RarStep::Error);
        step.text = line;
        step.unreadable = unreadable;
        step.shown = leftOutShown;
        hand_(std::move(step));
    }
    void unreadable(const QString& shown, const QString& reason) {
        error(unreadableLine(shown, reason), true);
    }
    // Left out on purpose: named, so the transcript tells what the archive lacks, but the
    // run does not fail for it.
    void leftOut(const QString& shown, const QString& reason) {
        error(RarResultLines::leftOut(shown, reason), false, shown);
    }
    void leftOutSpecial(const QString& shown, const struct stat& st) {
        leftOut(shown, specialReason(st));
    }
    void leftOutLink(const QString& shown, int error) {
        leftOut(shown, CommandSupport::describeLinkProblem(error));
    }

    const Rar5Writer& writer_;
    std::function<void(RarStep&&)> hand_;
    bool recurse_;
    const struct stat* previous_;
    const std::atomic<bool>& stop_;
    QSet<QString> seen_;
    QSet<QPair<dev_t, ino_t>> ancestors_;
};

// Carries out the steps of the walk on the writer, and tells their lines.
class Storer {
public:
    Storer(Rar5Writer& writer, ScriptContext& context) : writer_(writer), context_(context) {}

    void store(RarStep&& step);
    const std::atomic<bool>& brokenFlag() const { return broken_; }
    bool broken() const { return broken_.load(std::memory_order_relaxed); }
    bool skippedFiles() const { return skipped_; }
    int stored() const { return stored_; }
    // The operator stopped the run ("Detener"): the archive is abandoned, with every file
    // meant for it, `left()` of them, told once (OperatorStop).
    bool stopped() const { return stopped_; }
    int left() const { return left_; }

private:
    void unreadable(const QString& shown, const QString& reason) {
        skipped_ = true;
        context_.error(unreadableLine(shown, reason));
    }

    Rar5Writer& writer_;
    ScriptContext& context_;
    std::atomic<bool> broken_{false};
    bool skipped_ = false;
    int stored_ = 0;
    bool stopped_ = false;
    int left_ = 0;
};

void Storer::store(RarStep&& step) {
    // What the walk found after the archive broke would not have been looked at.
    if (broken())
        return;
    // Once stopped, the rest of the walk is only counted, for the line that tells the stop.
    if (stopped_) {
        if (step.kind == RarStep::File)
            ++left_;
        return;
    }
    switch (step.kind) {
    case RarStep::Error:
        skipped_ = skipped_ || step.unreadable;
        // An entry left out on purpose names itself; the run ends with its warning status.
        if (!step.unreadable && !step.shown.isEmpty())
            context_.skippedEntries << step.shown;
        context_.error(step.text);
        return;
    case RarStep::Output:
        if (context_.output)
            context_.output(step.text);
        return;
    case RarStep::Folder:
        if (!writer_.addFolder(step.stored, step.st))
            broken_.store(true, std::memory_order_relaxed);
        return;
    case RarStep::Nothing:
        return;
    case RarStep::File:
        break;
    }
    // "Detener": the archive is abandoned, and its writer removes the unfinished file; the
    // files already in it are lost with it.
    if (!ProgressReport::file(step.shown, step.st.st_size)) {
        stopped_ = true;
        left_ = stored_ + 1;
        return;
    }
    if (writer_.addFile(step.fd.get(), step.stored, step.st))
        ++stored_;
    else if (writer_.sourceFailed())
        unreadable(step.shown, writer_.errorString());
    else
        broken_.store(true, std::memory_order_relaxed);
}

// The name inside the archive: the path without its root (as RAR stores it by default),
// "/" separators, and never a ".." that would lead an extraction out of its folder.
QString storedNameFor(const QString& path, const QString& currentDir, bool relative) {
    const QString name =
        relative ? QDir::cleanPath(QDir(currentDir).relativeFilePath(path)) : QDir::cleanPath(path);
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    parts.removeAll(QStringLiteral(".."));
    return parts.join(QLatin1Char('/'));
}

QString join(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

bool Archiver::addFolderEntry(const QString& stored, const struct stat& st) {
    if (stored.isEmpty() || seen_.contains(stored))
        return true;
    seen_.insert(stored);
    RarStep step(RarStep::Folder);
    step.stored = stored;
    step.st = st;
    hand_(std::move(step));
    return !broken();
}

void Archiver::addFileEntry(CommandSupport::OpenedFile in, const QString& shown,
                            const QString& stored) {
    if (seen_.contains(stored) || isOwnArchive(in.st, writer_, previous_))
        return;
    seen_.insert(stored);
    RarStep step(RarStep::File);
    step.shown = shown;
    step.stored = stored;
    step.st = in.st;
    step.fd = std::move(in.fd);
    hand_(std::move(step));
}

// A file of a folder is only named here; it is opened where the reading is shared.
void Archiver::addFileEntry(const std::shared_ptr<const Fd>& dir, const QByteArray& name,
                            const QString& shown, const QString& stored) {
    if (seen_.contains(stored))
        return;
    seen_.insert(stored);
    RarStep step(RarStep::File);
    step.shown = shown;
    step.stored = stored;
    step.folder = dir;
    step.name = name;
    hand_(std::move(step));
}

void Archiver::addFolderContents(const std::shared_ptr<const Fd>& folder, const QString& shown,
                                 const QString& stored, const QString& pattern, bool storeFolders,
                                 int* matched) {
    const int dirFd = folder->get();
    std::vector<CommandSupport::FolderEntry> names;
    // A folder that cannot be opened is left out; one whose listing breaks off keeps what
    // it gave.
    if (!CommandSupport::listFolder(dirFd, &names) && names.empty()) {
        unreadable(shown, describeErrno(errno));
        return;
    }

    for (const auto& [raw, type] : names) {
        if (broken())
            return;
        const QString name = QFile::decodeName(raw);
        const QString childShown = shown + QLatin1Char('/') + name;
        const QString childStored = join(stored, name);
        // A plain file is looked at once, when it is opened.
        const bool plainFile = type == DT_REG;
        if (plainFile && !CommandSupport::matchesWildcard(name, pattern))
            continue;
        struct stat st;
        if (plainFile)
            st.st_mode = S_IFREG;
        else if (::fstatat(dirFd, raw.constData(), &st, 0) != 0) {
            const int error = errno;
            struct stat link;
            if (::fstatat(dirFd, raw.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(link.st_mode)) {
                // A link leading nowhere holds no data to save.
                if (CommandSupport::matchesWildcard(name, pattern))
                    leftOutLink(childShown, error);
                continue;
            }
            unreadable(childShown, describeErrno(error));
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!recurse_)
                continue;
            if (ancestors_.contains(qMakePair(st.st_dev, st.st_ino))) {
                leftOut(childShown,
                        QStringLiteral("lleva a una carpeta que lo contiene (un bucle)"));
                continue;
            }
            const auto sub = std::make_shared<const Fd>(
                ::openat(dirFd, raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!sub->valid()) {
                unreadable(childShown, describeErrno(errno));
                continue;
            }
            if (storeFolders) {
                ++*matched;
                if (!addFolderEntry(childStored, st))
                    return;
            }
            ancestors_.insert(qMakePair(st.st_dev, st.st_ino));
            addFolderContents(sub, childShown, childStored, pattern, storeFolders, matched);
            ancestors_.remove(qMakePair(st.st_dev, st.st_ino));
            continue;
        }
        if (!plainFile && !CommandSupport::matchesWildcard(name, pattern))
            continue;
        if (!S_ISREG(st.st_mode)) {
            leftOutSpecial(childShown, st);
            continue;
        }
        ++*matched;
        addFileEntry(folder, raw, childShown, childStored);
    }
}

bool Archiver::addPath(const QString& path, const QString& stored, bool wholeFolder) {
    // Only files and folders are opened at all: reading a FIFO would wait for ever for a
    // writer, and opening a device may act on it.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::stat(encoded.constData(), &st) != 0) {
        const int error = errno;
        struct stat link;
        if (::lstat(encoded.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            leftOutLink(path, error);
        else
            unreadable(path, describeErrno(error));
        return true;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        leftOutSpecial(path, st);
        return true;
    }
    // What was looked at may have been swapped for a FIFO since.
    OpenedFile opened = CommandSupport::openToRead(AT_FDCWD, encoded.constData(), true);
    if (opened.error) {
        unreadable(path, describeErrno(opened.error));
        return true;
    }
    if (opened.special()) {
        leftOutSpecial(path, opened.st);
        return true;
    }
    st = opened.st;
    if (S_ISREG(st.st_mode)) {
        addFileEntry(std::move(opened), path, stored);
        return true;
    }
    const auto folder = std::make_shared<const Fd>(std::move(opened.fd));
    int matched = 0;
    if (wholeFolder && !addFolderEntry(stored, st))
        return true;
    ancestors_.insert(qMakePair(st.st_dev, st.st_ino));
    const bool saveRecurse = recurse_;
    // A folder named by itself is archived whole, as RAR does.
    if (wholeFolder)
        recurse_ = true;
    addFolderContents(folder, path, stored, QStringLiteral("*"), true, &matched);
    recurse_ = saveRecurse;
    ancestors_.remove(qMakePair(st.st_dev, st.st_ino));
    return true;
}

bool Archiver::addEntry(const QString& entry, const QString& currentDir) {
    ScriptContext resolving;
    resolving.currentDir = currentDir;
    const QString native = PathResolver::native(entry);
    const bool relative = !QDir::isAbsolutePath(native);
    const qsizetype slash = native.lastIndexOf(QLatin1Char('/'));
    const QString last = native.mid(slash + 1);
    if (!CommandSupport::hasWildcard(last)) {
        const QString resolved = CommandSupport::resolveArgument(native, resolving);
        if (!QFileInfo::exists(resolved))
            return false;
        return addPath(resolved, storedNameFor(resolved, currentDir, relative), true);
    }
    const QString folder = CommandSupport::resolveArgument(
        slash < 0 ? QStringLiteral(".") : native.left(slash + 1), resolving);
    const auto dir = std::make_shared<const Fd>(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!dir->valid() || ::fstat(dir->get(), &st) != 0)
        return false;
    const bool everything = last == QLatin1String("*") || last == QLatin1String("*.*");
    const QString stored = storedNameFor(folder, currentDir, relative);
    int matched = 0;
    // The folder itself is kept too, so that a selected folder that is empty today still
    // comes back from the archive.
    if (everything && !stored.isEmpty()) {
        if (!addFolderEntry(stored, st))
            return false;
        ++matched;
    }
    ancestors_.insert(qMakePair(st.st_dev, st.st_ino));
    // With -r every subfolder is kept, empty ones too, when the mask takes every file.
    addFolderContents(dir, folder, stored, last, everything, &matched);
    ancestors_.remove(qMakePair(st.st_dev, st.st_ino));
    return matched > 0;
}

bool isListName(const QString& arg) {
    return arg.startsWith(QLatin1Char('@')) && arg.size() > 1;
}

bool looksLikeSwitch(const QString& arg) {
    return arg.startsWith(QLatin1Char('-')) && arg.size() > 1;
}

// Where on the line an archive whose name starts with "-" stands, or -1. The generator
// writes "RAR a -r NAME.RAR @LIST", and a definition saved before such names were refused
// still has "-copia.RAR" there: read as a switch, it would leave the list to be taken for the
// archive. A list is never the archive, so when the first word that is no switch is a list
// (or there is none), the last word before it that names a ".rar" without a wildcard is the
// archive: RAR's own switches never have that form, but for masks, which hold a wildcard.
qsizetype dashedArchiveAt(const QStringList& args) {
    qsizetype candidate = -1;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--"))
            return -1;
        if (!looksLikeSwitch(arg))
            return isListName(arg) ? candidate : -1;
        if (arg.endsWith(QLatin1String(".rar"), Qt::CaseInsensitive) &&
            !CommandSupport::hasWildcard(arg))
            candidate = i;
    }
    return candidate;
}

bool parseArguments(const QStringList& args, ScriptContext& context, Request* request) {
    if (args.isEmpty() || args.first().compare(QLatin1String("a"), Qt::CaseInsensitive) != 0) {
        context.error(rarError(QStringLiteral("orden no admitida: %1")
                                   .arg(args.value(0, QStringLiteral("(ninguna)")))));
        return false;
    }
    bool switchesEnded = false;
    const qsizetype dashedArchive = dashedArchiveAt(args);
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!switchesEnded && arg == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        if (!switchesEnded && looksLikeSwitch(arg) && i != dashedArchive) {
            if (arg.compare(QLatin1String("-r"), Qt::CaseInsensitive) == 0)
                request->recurse = true;
            else if (context.output)
                context.output(
                    rarError(QStringLiteral("aviso: opción no admitida, se omite: %1").arg(arg)));
            continue;
        }
        if (request->archive.isEmpty())
            request->archive = arg;
        else
            request->names << arg;
    }
    if (request->archive.isEmpty()) {
        context.error(rarError(QStringLiteral("falta el nombre del archivo comprimido")));
        return false;
    }
    return true;
}

// The names in the list file of an "@LIST" argument, blank lines left out; false, with the
// error told, when there is no such list.
bool readList(const QString& arg, ScriptContext& context, QStringList* names) {
    const QString listPath = CommandSupport::resolveArgument(arg.mid(1), context);
    QStringList lines;
    if (!QFileInfo(listPath).isFile() || !LineFile::readLines(listPath, &lines)) {
        context.error(
            rarError(QStringLiteral("no se encuentra la lista de archivos: %1").arg(arg.mid(1))));
        return false;
    }
    for (const QString& line : std::as_const(lines))
        if (!line.trimmed().isEmpty())
            *names << line.trimmed();
    return true;
}

// Names from the line, with every "@LIST" replaced by the lines of that file.
bool expandLists(Request* request, ScriptContext& context) {
    QStringList names;
    for (const QString& name : std::as_const(request->names)) {
        if (!isListName(name))
            names << name;
        else if (!readList(name, context, &names))
            return false;
    }
    request->names = names;
    return true;
}

// The real rar here knows neither letter-case-blind names nor "\\" separators nor the
// Windows-1252 list: each list is handed over as a UTF-8 copy with "/", and names on the
// line are resolved first.
bool runRealRar(const QString& rar, const QStringList& args, ScriptContext& context) {
    QStringList converted;
    std::vector<std::unique_ptr<QTemporaryFile>> lists;
    bool listSwitch = false;
    // Resolved, an archive named "-copia.RAR" reaches rar as a path, not as a switch.
    const qsizetype dashedArchive = dashedArchiveAt(args);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!isListName(arg)) {
            const bool isName = (!arg.startsWith(QLatin1Char('-')) || i == dashedArchive) && i > 0;
            converted << (isName ? CommandSupport::resolveArgument(arg, context) : arg);
            continue;
        }
        QStringList names;
        if (!readList(arg, context, &names))
            return false;
        auto list = std::make_unique<QTemporaryFile>();
        if (!list->open()) {
            context.error(rarError(QStringLiteral("no se pudo preparar la lista de archivos")));
            return false;
        }
        for (const QString& name : std::as_const(names))
            list->write(PathResolver::native(name).toUtf8() + '\n');
        list->flush();
        converted << QLatin1Char('@') + list->fileName();
        lists.push_back(std::move(list));
        listSwitch = true;
    }
    if (listSwitch && !converted.isEmpty())
        converted.insert(1, QStringLiteral("-scfl"));
    QProcess process;
    process.setWorkingDirectory(context.currentDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(rar, converted);
    if (!process.waitForStarted()) {
        context.error(rarError(QStringLiteral("no se pudo iniciar %1").arg(rar)));
        return false;
    }
    process.waitForFinished(-1);
    const QStringList lines = QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'));
    if (context.output)
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                context.output(line.trimmed());
    // 1 is RAR's "non fatal error" (warnings); anything above is a failure.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1) {
        context.error(
            rarError(QStringLiteral("rar terminó con el código %1").arg(process.exitCode())));
        return false;
    }
    return true;
}

// The archive the real rar just wrote, tested by rar itself; rar names an archive without an
// extension ".rar".
bool testRealArchive(const QString& rar, const QStringList& args, ScriptContext& context) {
    Request request;
    if (!parseArguments(args, context, &request))
        return false;
    QString archive = CommandSupport::resolveArgument(request.archive, context);
    if (QFileInfo(archive).suffix().isEmpty())
        archive += QStringLiteral(".rar");
    return RarReadBack::verifyWithRar(rar, archive, context);
}

} // namespace

bool rarCommand(const QStringList& args, ScriptContext& context) {
    const QString rar = QStandardPaths::findExecutable(QStringLiteral("rar"));
    if (!rar.isEmpty())
        return runRealRar(rar, args, context) && testRealArchive(rar, args, context);

    Request request;
    if (!parseArguments(args, context, &request) || !expandLists(&request, context))
        return false;
    if (request.names.isEmpty()) {
        context.error(rarError(QStringLiteral("no hay archivos que añadir")));
        return false;
    }
    QString archive = CommandSupport::resolveArgument(request.archive, context);
    if (QFileInfo(archive).suffix().isEmpty())
        archive += QStringLiteral(".rar");
    if (QFileInfo(archive).isDir()) {
        context.error(rarError(QStringLiteral("el nombre del archivo comprimido es una carpeta: %1")
                                   .arg(request.archive)));
        return false;
    }

    // An archive left by an earlier run is replaced as a whole, and not archived into itself.
    struct stat previous;
    const bool hadPrevious = ::stat(QFile::encodeName(archive).constData(), &previous) == 0;

    Rar5Writer writer(archive);
    if (!writer.begin()) {
        context.error(
            rarError(QStringLiteral("%1: %2").arg(request.archive, writer.errorString())));
        return false;
    }
    Storer storer(writer, context);
    const struct stat* replaced = hadPrevious ? &previous : nullptr;
    const auto walk = [&](const std::function<void(RarStep &&)>& hand) {
        Archiver archiver(writer, hand, request.recurse, replaced, storer.brokenFlag());
        int unmatched = 0;
        for (const QString& name : std::as_const(request.names)) {
            if (archiver.addEntry(name, context.currentDir))
                continue;
            if (archiver.broken())
                break;
            ++unmatched;
            archiver.output(rarError(QStringLiteral("aviso: no se encuentra %1").arg(name)));
        }
        return unmatched;
    };
    int unmatched = 0;
    if (AsyncTask::cores() < 2) {
        unmatched = walk([&](RarStep&& step) {
            prepareStep(step, writer, replaced);
            storer.store(std::move(step));
        });
    } else {
        // The walk runs on a second worker, which opens the files it names; they are read
        // and written here, in the walk's order.
        RarStepQueue queue([&](std::vector<RarStep>& bundle) {
            for (RarStep& step : bundle)
                prepareStep(step, writer, replaced);
        });
        AsyncTask::parallel(2, [&](int worker) {
            if (worker == 1) {
                unmatched = walk([&](RarStep&& step) { queue.add(std::move(step)); });
                queue.close();
                return;
            }
            std::vector<RarStep> bundle;
            while (queue.take(&bundle)) {
                for (RarStep& step : bundle)
                    storer.store(std::move(step));
                queue.giveBack(std::move(bundle));
            }
        });
    }
    if (storer.stopped()) {
        context.error(OperatorStop::line(0, storer.left()));
        return false;
    }
    if (!storer.broken() && unmatched == request.names.size()) {
        context.error(rarError(QStringLiteral("no se encontró ningún archivo que añadir")));
        return false;
    }
    if (storer.broken() || !writer.finish()) {
        context.error(rarError(QStringLiteral("no se pudo escribir %1: %2")
                                   .arg(request.archive, writer.errorString())));
        return false;
    }
    if (!RarReadBack::verify(archive, context))
        return false;
    if (context.output)
        context.output(RarResultLines::added(storer.stored(), request.archive));
    return !storer.skippedFiles();
}
