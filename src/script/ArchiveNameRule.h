#pragma once

#include <QString>

// The archive name a "Formato RAR" definition chooses. A name of the form the automatic names
// take ("STEM_BCK_ddmmaaaa") could be a backup of another definition, now or once one of that
// name is made, and keeping that definition's last N backups would then remove this one's
// archive: such a name is refused when the definition is saved.
namespace ArchiveNameRule {

// Why the archive name as typed (`zipName`) cannot be chosen; empty when it can.
QString problem(const QString& zipName);

} // namespace ArchiveNameRule
