#pragma once

// Small pieces the parts of a restore share: the sentence of a failed step, an item as the
// operator is told of it, and the stored times.

#include "backup/RestoreItem.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace RestoreSupport {

// "WHAT PATH: reason." with the path in the system's separators.
QString failure(const QString& what, const QString& path, int error);

// Where the item goes, or, refused, its stored path.
QString shown(const RestoreItem& item);

// The stored modification time, as futimens takes it; the access time is left as it is.
void storedTimes(const BackupEntry& entry, struct timespec times[2]);
// Gives the entry at `path` (a link itself, not what it leads to) its stored time.
void setTimes(const QByteArray& path, const BackupEntry& entry);

} // namespace RestoreSupport
