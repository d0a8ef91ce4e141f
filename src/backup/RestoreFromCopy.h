#pragma once

// Restores the files of a plain copy (a folder), in the order of the backup's list, on a few
// workers at once: each file costs the system far more in making, naming and closing it than
// in its bytes, and those calls run side by side. Each worker takes a run of files of one
// folder at a time (util/FolderRuns); the one on the calling thread tells the progress. Each
// file is read straight from the backup and copied in the kernel where it can be.

#include "backup/RestoreItem.h"
#include "backup/RestoreWriter.h"

#include <QHash>
#include <QList>
#include <QString>

namespace RestoreFromCopy {

// Writes the `files` (stored path -> item) of the copy at `location`; every worker's restored
// files, failures and stop are added to the run's outcome.
void run(const QString& location, const QList<RestoreItem>& items, const QHash<QString, int>& files,
         RestoreWriter::Shared& shared);

} // namespace RestoreFromCopy
