// Whether a definition's scheduled tasks are in the crontab, and putting them back.
#include "health/RegisteredTasks.h"

#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QDir>

#include <algorithm>

RegisteredTasks::RegisteredTasks() : datos_(ProgramFolder::datos()) {}

RegisteredTasks RegisteredTasks::read() {
    RegisteredTasks tasks;
    tasks.readCrontab();
    return tasks;
}

void RegisteredTasks::readCrontab() {
    QString error;
    QList<QByteArray> lines;
    readable_ = CronScheduler().readLines(&lines, &error);
    for (const QByteArray& line : std::as_const(lines)) {
        const QString task = CronScheduler::taskOfLine(line);
        if (!task.isNull())
            for (const QString& stem : TaskSchedule::stemsOfTask(task))
                byStem_[stem.toCaseFolded()].append(line);
    }
}

RegisteredTasks::Reading::Reading()
    : thread_([this] {
          tasks_.readCrontab();
          done_.store(true, std::memory_order_release);
      }) {}

QList<CronScheduler::Task> RegisteredTasks::expected(const DefinitionFiles& files,
                                                     const TaskSchedule& schedule) {
    // The task script names the script as SCHTASKS resolves it.
    return tasksFor(files, schedule, PathResolver::resolve(QDir::cleanPath(files.script())));
}

QList<CronScheduler::Task> RegisteredTasks::tasksFor(const DefinitionFiles& files,
                                                     const TaskSchedule& schedule,
                                                     const QString& script) {
    QList<CronScheduler::Task> tasks;
    const auto add = [&](const QString& name, const QString& time, const QString& days) {
        CronScheduler::Task task;
        task.name = name;
        task.daysOfWeek = days;
        task.script = script;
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
    if (!readable_ || !CronScheduler(schedule.user).isCurrentUser())
        return false;
    QList<QByteArray> present = byStem_.value(files.stem().toCaseFolded());
    // With none there, any task that should be is missing. Looking up where the script lies
    // (without regard to case) reads the whole folder when it is not there under its very
    // name: with thousands of definitions that was most of the list's time, so it is left for
    // the lines that differ from those of the script's very name.
    if (present.isEmpty())
        return !tasksFor(files, schedule, QString()).isEmpty();
    std::sort(present.begin(), present.end());
    const auto differ = [&](const QString& script) {
        QList<QByteArray> wanted;
        for (const CronScheduler::Task& task : tasksFor(files, schedule, script))
            wanted.append(lines_.lineFor(task));
        std::sort(wanted.begin(), wanted.end());
        return present != wanted;
    };
    const QString script = QDir::cleanPath(datos_ + files.scriptName());
    return differ(script) && differ(PathResolver::resolve(script));
}

bool RegisteredTasks::repair(const DefinitionFiles& files, const TaskSchedule& schedule,
                             QString* error) {
    return CronScheduler(schedule.user)
        .setTasks(TaskSchedule::taskNames(files.stem()), expected(files, schedule), error);
}
