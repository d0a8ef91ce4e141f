/*
 * Drops the variable naming the inherited descriptor and marks that descriptor close-on-exec, so
 * later child programs do not inherit it.
 */
#include "cmd/InheritedLock.h"

#include <QByteArray>
#include <QtGlobal>

#include <fcntl.h>

void InheritedLock::keepFromChildren() {
    const QByteArray value = qgetenv(kVariable);
    qunsetenv(kVariable);
    bool ok = false;
    const int fd = value.toInt(&ok);
    if (!ok || fd < 0)
        return;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}
