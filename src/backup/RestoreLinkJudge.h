#pragma once

// The links of a planned restore judged together, as they will stand once made: a link's
// target is followed through the links of the restore and those already on the disk, so a
// link that leads through another one out of its root (`x/y -> ..`, then `x/z -> y/..`) is
// refused, whatever order they come in. The walk never climbs above the root, even to come
// back: what lies above it is not the restore's to judge. An entry whose path passes
// through a link of the restore is refused too, since it would be written where the link
// leads. A hard link is kept when its file is an entry of the restore placed under the same
// root (and left alone when it already leads to that file); otherwise it is refused. Each refusal
// leaves the others to be judged again, until none changes. Looks at the disk, never writes.

#include "backup/RestoreItem.h"

#include <QList>

namespace RestoreLinkJudge {

// Refuses, among the placed `items`, the links and the entries that would lead out of their
// root, and gives each hard link kept the item of its file (RestoreItem::file).
void judge(QList<RestoreItem>& items);

} // namespace RestoreLinkJudge
