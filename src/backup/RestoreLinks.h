#pragma once

// The links of a restore, made last, once every file is written: no file is written after a
// link could lead it elsewhere. Each is made under a name of its own beside its destination
// and renamed over it, with its stored time.

#include "backup/RestoreItem.h"
#include "backup/RestoreOutcome.h"

#include <QList>

namespace RestoreLinks {

// Makes the links to write; each one made counts as restored, each failure is added.
void make(const QList<RestoreItem>& items, RestoreOutcome* outcome);

} // namespace RestoreLinks
