/*
 * Runs an XCOPY command. It splits the tokens into switches and at most two paths, then finds the
 * source: a single file, a whole folder, or the files in a folder that match a wildcard. It makes
 * the destination folder when it is missing, opens it once by handle and hands the copying to
 * XcopyCopier (copyOne for a file, copyTree for a folder). Afterwards it checks that the
 * destination path still names the folder that was written into, prints how many files were
 * copied, and succeeds only if nothing failed. The two test settings are file-level state, read
 * each time a command starts.
 */
#include "cmd/XcopyCommand.h"

#include "cmd/CommandSupport.h"
#include "cmd/CopyVerifier.h"
#include "cmd/OperatorStop.h"
#include "cmd/XcopyCopier.h"
#include "cmd/XcopyDestinationNames.h"
#include "cmd/XcopyResultLines.h"
#include "util/AsyncTask.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copied into each new copier, so a hook set now applies only to commands started afterwards.
std::function<void(int)> fileLandedHook;

// Copies share the cores; past a few, the disk, not the cores, is what they wait for.
constexpr int maxWorkers = 8;

using CommandSupport::describeErrno;
using CommandSupport::Fd;
using CommandSupport::OpenedFile;

QString xcopyError(const QString& reason) {
    return QStringLiteral("XCOPY: ") + reason;
}

// Tokens that look like "/e", "/-Y" or "/D:1-1-2020" are switches; anything else (an
// absolute path here starts with "/" too) is a path.
bool isSwitch(const QString& token) {
    // "/e" passes this first test, "/-Y" the second and "/D:1-1-2020" the third, while "/tmp"
    // fails all three because its third character is not ':' and so counts as a path.
    if (token.size() == 2 && token[0] == QLatin1Char('/') && token[1].isLetter())
        return true;
    if (token.compare(QLatin1String("/-Y"), Qt::CaseInsensitive) == 0)
        return true;
    return token.size() > 2 && token[0] == QLatin1Char('/') && token[1].isLetter() &&
           token[2] == QLatin1Char(':');
}

// Zero means the count comes from the cores, capped at maxWorkers.
int workersWanted = 0;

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

// An existing folder is used as it is, and a missing one is made together with any missing
// parents. A path held by a non-folder is refused.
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

// Everything was written through the folder's handle: a destination unmounted (even lazily)
// or moved away during the copy would take the files with it, unseen by the path the
// backup is looked for at.
bool destinationStillThere(const QString& destination, const struct stat& written,
                           ScriptContext& context) {
    // A failed stat, meaning nothing is left at the path, counts the same as a different device or
    // inode.
    struct stat now;
    if (::stat(QFile::encodeName(destination).constData(), &now) == 0 &&
        now.st_dev == written.st_dev && now.st_ino == written.st_ino)
        return true;
    context.error(
        xcopyError(QStringLiteral("la carpeta de destino %1 ya no es la carpeta en la que "
                                  "se copiaba (se desmontó o se movió durante la "
                                  "copia): lo copiado no está en ella")
                       .arg(destination)));
    return false;
}

} // namespace

void setXcopyFileLandedHook(std::function<void(int copied)> hook) {
    fileLandedHook = std::move(hook);
}

void setXcopyWorkers(int workers) {
    workersWanted = workers;
}

bool xcopyCommand(const QStringList& args, ScriptContext& context) {
    XcopyOptions options;
    QStringList paths;
    // Only E and S change the options; any other switch, such as /Y or /R, is accepted and has no
    // effect.
    for (const QString& arg : args) {
        if (!isSwitch(arg)) {
            paths << arg;
            continue;
        }
        // E implies S and also keeps empty folders.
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
    // Without a second path, the copy goes into the current folder.
    if (!prepareDestination(paths.size() == 2 ? paths[1] : QStringLiteral("."), context,
                            &destination))
        return false;

    // Every write goes through this handle. Its device and inode are later compared with the path
    // by destinationStillThere, and the copier uses them to skip the destination when it lies
    // inside the source.
    Fd dstDir(
        ::open(QFile::encodeName(destination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat dstStat;
    if (!dstDir.valid() || ::fstat(dstDir.get(), &dstStat) != 0) {
        // paths.value(1) is empty when the destination defaulted to the current folder.
        context.error(xcopyError(QStringLiteral("no se puede abrir la carpeta de destino %1: %2")
                                     .arg(paths.value(1), describeErrno(errno))));
        return false;
    }
    // For example, 4 cores give 4 workers, 16 cores give 8, and setXcopyWorkers(2) gives 2
    // whatever the cores.
    const int workers =
        workersWanted > 0 ? workersWanted : std::min(AsyncTask::cores(), maxWorkers);
    XcopyCopier copier(context, options, dstStat, workers);
    copier.onLanded = fileLandedHook;
    const QString dstShown = QDir::cleanPath(destination);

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
        // true marks the destination as a folder that already existed, the flag copyFolder gives
        // folders that were there before this copy.
        XcopyDestinationNames names(dstDir.get(), true);
        const QByteArray target =
            names.targetFor(QFile::encodeName(QFileInfo(source.file).fileName()));
        struct stat there;
        // fstatat follows links here, so a destination name that is a link back to the source is
        // caught as the same file too.
        if (::fstatat(dstDir.get(), target.constData(), &there, 0) == 0 &&
            there.st_dev == st.st_dev && there.st_ino == st.st_ino) {
            context.error(xcopyError(
                QStringLiteral("no se puede copiar un archivo sobre sí mismo: %1").arg(paths[0])));
            return false;
        }
        // A file that did not reach its destination is the only copy: the script's DEL of
        // it (the archive of an RA run) must not run.
        if (!copier.copyOne(in.fd.get(), st, dstDir.get(), target, source.file, dstShown))
            context.keptFiles << QFileInfo(source.file).canonicalFilePath();
    } else {
        // The same-folder check below compares this opened handle, not the path, so two spellings
        // of one folder are both caught.
        Fd srcDir(::open(QFile::encodeName(source.folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!srcDir.valid() || ::fstat(srcDir.get(), &st) != 0) {
            context.error(xcopyError(QStringLiteral("no se puede leer la carpeta de origen %1: %2")
                                         .arg(source.folder, describeErrno(errno))));
            return false;
        }
        // Only this exact match is refused here; a destination nested deeper in the source is
        // skipped during the walk instead.
        if (st.st_dev == dstStat.st_dev && st.st_ino == dstStat.st_ino) {
            context.error(xcopyError(
                QStringLiteral("el origen y el destino son la misma carpeta: %1").arg(paths[0])));
            return false;
        }
        // Returns only after every batch has been copied and told, so the counts read below are
        // final.
        copier.copyTree(srcDir.get(), st, source.folder, source.pattern, dstDir.get(), dstShown);
    }
    // Here the copy is over and copier.landed() lists every file, checked before it took its
    // name.
    if (copier.stopped() > 0)
        context.error(OperatorStop::line(copier.copied(), copier.stopped()));
    // Checked even after failures, so that a vanished destination is always reported, and before
    // the count is printed.
    const bool landed = destinationStillThere(destination, dstStat, context);
    if (context.output)
        context.output(XcopyResultLines::copied(copier.copied()));
    // Because of &&, CopyVerifier::report runs only when the destination is still in place; a run
    // where the operator stopped copying also fails, through copier.failed().
    return landed && CopyVerifier::report(copier.landed(), context) && !copier.failed();
}
