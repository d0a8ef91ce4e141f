#pragma once

#include "catalogue/DefinitionFiles.h"
#include "platform/CronScheduler.h"
#include "script/TaskSchedule.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// The user's crontab, read once, held against the lines each definition's task script
// registers: a definition whose lines went missing (a reinstall, "crontab -r") or differ is
// found, and its lines are put back exactly.
class RegisteredTasks {
public:
    // Reads the current user's crontab; nothing is judged missing when it cannot be read.
    static RegisteredTasks read();

    // The tasks the task script of a definition with this schedule registers, as this process
    // would register them. Empty for a manual definition.
    static QList<CronScheduler::Task> expected(const DefinitionFiles& files,
                                               const TaskSchedule& schedule);

    // True when the crontab was read and its lines of the definition's task names are not
    // exactly those of expected(). Tasks registered for another user ("/ru") are not judged.
    bool missing(const DefinitionFiles& files, const TaskSchedule& schedule) const;

    // Writes the definition's lines as its task script would.
    static bool repair(const DefinitionFiles& files, const TaskSchedule& schedule, QString* error);

private:
    static QList<CronScheduler::Task> tasksFor(const DefinitionFiles& files,
                                               const TaskSchedule& schedule, const QString& script);

    bool readable_ = false;
    // Our lines, by their task name case-folded: a list of thousands of definitions asks
    // for each one's lines.
    QHash<QString, QList<QByteArray>> byTask_;
};
