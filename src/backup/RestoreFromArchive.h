#pragma once

// Restores the files of an archive, which can only be read in its order, by one reader. With a
// second core, the reader hands small files, read whole, to a writer on the calling thread, and
// writes the others itself (the large ones, the sparse ones, and those that come while the writer
// has enough waiting), so that reading the archive and writing the files go on at once; the files
// waiting are bounded in memory. On one core the reader writes every file. The worker on the
// calling thread tells the progress. The reader stops at the last file wanted. An encrypted entry
// is named as such, not read.

#include "backup/RestoreItem.h"
#include "backup/RestoreWriter.h"

#include <QHash>
#include <QList>
#include <QString>

namespace RestoreFromArchive {

// Writes the `files` (stored path -> item) of the archive at `archive`; every worker's
// restored files, failures and stop are added to the run's outcome. False, with the reason
// added, when the archive cannot be opened.
bool run(const QString& archive, const QList<RestoreItem>& items, QHash<QString, int> files,
         RestoreWriter::Shared& shared);

} // namespace RestoreFromArchive
