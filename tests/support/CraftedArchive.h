#pragma once

#include <QString>
#include <QStringList>

// Archives made by hand for the restore's tests, with what no backup of ours would hold.
namespace CraftedArchive {

// Runs `program` with `args` in `folder` (the current one when empty); false, with what it
// said on its error output as a warning, when it does not end well.
bool run(const QString& program, const QStringList& args, const QString& folder = {});

// A tar at `path` (pax format) from Python lines that call
// add(name, data=b'', kind=REGTYPE, link='', mode=0o644, uid=0), with the kinds D (folder),
// L (link) and H (hard link) at hand.
bool tar(const QString& path, const QString& lines);

// The first volume of a RAR 5 archive in several: one stored file, "grande.bin", whose header
// declares `declared` bytes, of which this volume holds 1,000.
bool firstVolume(const QString& path, qint64 declared);

} // namespace CraftedArchive
