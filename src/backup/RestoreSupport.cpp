// Small pieces the parts of a restore share.
#include "backup/RestoreSupport.h"

#include "util/SystemError.h"

#include <QDir>

#include <fcntl.h>

QString RestoreSupport::failure(const QString& what, const QString& path, int error) {
    return QStringLiteral("%1 %2: %3.")
        .arg(what, QDir::toNativeSeparators(path), SystemError::describe(error));
}

QString RestoreSupport::shown(const RestoreItem& item) {
    return item.place.destination.isEmpty() ? item.entry.path
                                            : QDir::toNativeSeparators(item.place.destination);
}

void RestoreSupport::storedTimes(const BackupEntry& entry, struct timespec times[2]) {
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(entry.mtimeSec);
    times[1].tv_nsec = entry.mtimeNsec;
}

void RestoreSupport::setTimes(const QByteArray& path, const BackupEntry& entry) {
    struct timespec times[2];
    storedTimes(entry, times);
    ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
}
