// The lock that keeps two runs of one definition apart.
#include "run/RunLock.h"

#include "util/PathResolver.h"

#include <QFileInfo>

RunLock::RunLock(const DefinitionFiles& files)
    : lock_(PathResolver::resolve(QFileInfo(files.runLock()).path()) + QLatin1Char('/') +
            QFileInfo(files.runLock()).fileName()) {
    // A backup may take hours: the lock is never taken over for its age, only when the
    // process that held it is gone.
    lock_.setStaleLockTime(0);
}

bool RunLock::tryTake() {
    return lock_.tryLock(0);
}

bool RunLock::take() {
    return lock_.lock();
}
