#pragma once

#include "catalogue/TaskSchedule.h"

#include <QStringList>

// The task script of a definition: the deletion of the eight task names it may have, then the
// daily task or one weekly task per chosen day, as SCHTASKS lines.
namespace TaskScript {

// The lines, deletions first. `script` is the backup script's path.
QStringList lines(const TaskSchedule& schedule, const QString& stem, const QString& script);

} // namespace TaskScript
