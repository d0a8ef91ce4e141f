#pragma once

// Whether an entry of a restore is written, from what lies at its destination now and what
// the operator asked for: nothing there, written; the same entry (type, and for a file its
// size and time), or something of another type, left alone; a file that differs, by the
// options (only missing files, keep, keep the newer, replace, or ask). Looks, never writes.

#include "backup/RestoreItem.h"

namespace RestoreDecision {

// Sets the item's found, write, ask and skipped; its place must have a destination.
void decide(RestoreItem& item, const RestoreOptions& options);

} // namespace RestoreDecision
