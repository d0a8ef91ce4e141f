#pragma once

// The links of a restore, made last, once every file is written: no file is written after a
// link could lead it elsewhere. Each is made under a name of its own beside its destination
// and renamed over it. A symbolic link gets its stored time. A hard link is linked to the
// file the restore wrote for it (RestoreItem::file), once that file is there with its stored
// size and time; where the file system makes no hard links, it gets a copy of that file.

#include "backup/RestoreItem.h"
#include "backup/RestoreOutcome.h"

#include <QList>

namespace RestoreLinks {

// Makes the links to write; each one made counts as restored, each failure is added.
void make(const QList<RestoreItem>& items, RestoreOutcome* outcome);

} // namespace RestoreLinks
