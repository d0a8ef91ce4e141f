// The links of a restore, made last.
#include "backup/RestoreLinks.h"

#include "backup/RestoreFolders.h"
#include "backup/RestoreSupport.h"
#include "util/FileLanding.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The calls that tell a file system keeps no hard links (or none across these folders).
bool noHardLinks(int error) {
    return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP ||
           error == ENOSYS;
}

// The file is the one the restore wrote, or found there as the backup has it: its stored
// size and time. Anything else (a failed write, a link put there meanwhile) is not linked to.
bool restoredFile(const QByteArray& path, const BackupEntry& entry) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == entry.size &&
           st.st_mtim.tv_sec == entry.mtimeSec;
}

// A copy of `from` lands as `to`, with the file's mode and time: where no hard link can be
// made, the file comes back twice.
bool copyFile(const QByteArray& from, const QByteArray& to, int* error) {
    const int source = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const qsizetype slash = to.lastIndexOf('/');
    const int folder = ::open(to.left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    bool ok = source >= 0 && folder >= 0 && ::fstat(source, &st) == 0;
    *error = errno;
    if (ok) {
        FileLanding::Options options;
        options.kind = ".tarvex-restaurando-";
        options.strictAttributes = false;
        std::vector<char> buffer;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        const FileLanding::Failure failure = FileLanding::copy(
            source, st, folder, to.mid(slash + 1), st.st_mode & 07777, times, options, buffer);
        ok = !failure;
        *error = failure.error;
    }
    if (source >= 0)
        ::close(source);
    if (folder >= 0)
        ::close(folder);
    return ok;
}

void makeHard(const QList<RestoreItem>& items, const RestoreItem& item, RestoreOutcome* outcome) {
    const RestoreItem& file = items[item.file];
    const QByteArray from = QFile::encodeName(file.place.destination);
    if (!restoredFile(from, file.entry)) {
        outcome->failures.append(
            QStringLiteral("No se puede crear el enlace duro %1: su archivo "
                           "%2 no se restauró.")
                .arg(RestoreSupport::shown(item), RestoreSupport::shown(file)));
        return;
    }
    const QByteArray dest = QFile::encodeName(item.place.destination);
    const QByteArray temp = dest + ".tarvex-restaurando";
    ::unlink(temp.constData());
    int error = 0;
    bool made = ::link(from.constData(), temp.constData()) == 0;
    if (made) {
        made = ::rename(temp.constData(), dest.constData()) == 0;
        error = errno;
        ::unlink(temp.constData());
    } else {
        error = errno;
        made = noHardLinks(error) && copyFile(from, dest, &error);
    }
    if (!made) {
        outcome->failures.append(RestoreSupport::failure(
            QStringLiteral("No se puede crear el enlace duro"), item.place.destination, error));
        return;
    }
    ++outcome->restored;
}

void makeSymbolic(const RestoreItem& item, RestoreOutcome* outcome) {
    const QByteArray dest = QFile::encodeName(item.place.destination);
    const QByteArray temp = dest + ".tarvex-restaurando";
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(item.entry.linkTarget).constData(), temp.constData()) != 0 ||
        ::rename(temp.constData(), dest.constData()) != 0) {
        outcome->failures.append(RestoreSupport::failure(
            QStringLiteral("No se puede crear el enlace"), item.place.destination, errno));
        ::unlink(temp.constData());
        return;
    }
    RestoreSupport::setTimes(dest, item.entry);
    ++outcome->restored;
}

} // namespace

void RestoreLinks::make(const QList<RestoreItem>& items, RestoreOutcome* outcome) {
    // Hard links first: a symbolic link made before could stand on their way.
    for (const BackupEntry::Type type : {BackupEntry::Type::HardLink, BackupEntry::Type::Link}) {
        for (const RestoreItem& item : items) {
            if (!item.write || item.entry.type != type)
                continue;
            QString error;
            if (!RestoreFolders::make(QFileInfo(item.place.destination).path(), item.place.root,
                                      &error)) {
                outcome->failures.append(error);
                continue;
            }
            if (type == BackupEntry::Type::HardLink)
                makeHard(items, item, outcome);
            else
                makeSymbolic(item, outcome);
        }
    }
}
