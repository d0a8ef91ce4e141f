#pragma once

#include <QDateTime>
#include <QString>

// A save killed half-way leaves its temporary beside the file it was replacing: a full
// copy of a header, passwords included; a run killed half-way leaves its archive being written
// (TemporaryName). These remove such leftovers of our own.
namespace StaleTemporaries {

// Removes, in `folder` (not below it), the temporaries of the atomic writer that were last
// written more than a minute before `now`: a younger one may belong to a save under way in
// another instance; and the TemporaryName leftovers whose process is gone, untouched for a
// minute. Returns how many were removed.
int removeFrom(const QString& folder, const QDateTime& now);

// The same for the data folders, "Datos" and "CFG", at the clock's time.
int removeFromDataFolders();

} // namespace StaleTemporaries
