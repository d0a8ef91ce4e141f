// Whether a definition's scheduled tasks are in the crontab, and putting them back.
#include "run/RegisteredTasks.h"

#include "util/PathResolver.h"

#include <QDir>

#include <algorithm>

RegisteredTasks RegisteredTasks::read() {
    RegisteredTasks tasks;
    QString error;
    // The read error is dropped. readable_ left false makes missing() report false for every
    // definition.
    tasks.readable_ = CronScheduler().readLines(&tasks.lines_, &error);
    return tasks;
}

QList<CronScheduler::Task> RegisteredTasks::expected(const DefinitionFiles& files,
                                                     const TaskSchedule& schedule) {
    // The task script names the script as SCHTASKS resolves it.
    const QString script = PathResolver::resolve(QDir::cleanPath(files.script()));
    QList<CronScheduler::Task> tasks;
    const auto add = [&](const QString& name, const QString& time, const QString& days) {
        CronScheduler::Task task;
        task.name = name;
        task.daysOfWeek = days;
        task.script = script;
        // A task with no days, or a time that parseTime rejects, is left out. It is then neither
        // expected nor written back.
        if (!days.isEmpty() && CronScheduler::parseTime(time, &task.hour, &task.minute))
            tasks.append(task);
    };
    if (schedule.daily)
        add(files.stem(), schedule.dailyTime, QStringLiteral("*"));
    for (const TaskSchedule::Day& day : schedule.days)
        add(files.stem() + day.suffix, day.time, CronScheduler::cronDay(day.code));
    return tasks;
}

bool RegisteredTasks::missing(const DefinitionFiles& files, const TaskSchedule& schedule) const {
    // An unreadable crontab, or tasks of another user, are never judged missing.
    if (!readable_ || !CronScheduler(schedule.user).isCurrentUser())
        return false;
    const QStringList names = TaskSchedule::taskNames(files.stem());
    QList<QByteArray> present;
    for (const QByteArray& line : lines_) {
        const QString task = CronScheduler::taskOfLine(line);
        // Lines without a task name of ours are ignored. Names are matched without regard to case.
        if (!task.isNull() && names.contains(task, Qt::CaseInsensitive))
            present.append(line);
    }
    QList<QByteArray> wanted;
    for (const CronScheduler::Task& task : expected(files, schedule))
        wanted.append(CronScheduler::lineFor(task));
    // Both sides are sorted so the crontab's order does not matter. Duplicates still count: a line
    // present twice differs from the one line expected.
    std::sort(present.begin(), present.end());
    std::sort(wanted.begin(), wanted.end());
    return present != wanted;
}

bool RegisteredTasks::repair(const DefinitionFiles& files, const TaskSchedule& schedule,
                             QString* error) {
    // All the definition's task names are handed over, so their lines are replaced by exactly the
    // expected ones.
    return CronScheduler(schedule.user)
        .setTasks(TaskSchedule::taskNames(files.stem()), expected(files, schedule), error);
}
