#pragma once

#include "backup/RestoreItem.h"

#include <QList>

// What a killed restore left in the folders it was writing: its files under their temporary
// names (TemporaryName, kind kKind). A restore takes them away at its start from the folders
// it is about to write in, keeping those of a restore still running and those touched within
// the last minute.
namespace RestoreLeftOvers {

// The kind of the restore's temporary names.
inline constexpr char kKind[] = ".tarvex-restaurando-";

// Removes them from the folders of the placed items; returns how many.
int removeFrom(const QList<RestoreItem>& items);

} // namespace RestoreLeftOvers
