#pragma once

// The permission bits a restore gives an entry. The set-user-ID and set-group-ID bits (and
// the sticky bit on anything but a folder) come back only when the entry goes back to its
// original place and belongs to whoever restores it, as tar keeps them only for the same
// owner: a backup from elsewhere must not leave a program that runs as someone else.

#include "backup/BackupEntry.h"

namespace RestoreModes {

// The entry's stored bits, less those it may not have restored.
unsigned kept(const BackupEntry& entry, bool originalPlace);

} // namespace RestoreModes
