#pragma once

#include "catalogue/DefinitionFiles.h"
#include "catalogue/TaskSchedule.h"
#include "platform/CronScheduler.h"
#include "util/AsyncTask.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <atomic>

// The user's crontab, read once, held against the lines each definition's task script
// registers: a definition whose lines went missing (a reinstall, "crontab -r") or differ is
// found, and its lines are put back exactly.
class RegisteredTasks {
public:
    class Reading;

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
    // The data folder and the lines' common part, found on the calling thread.
    RegisteredTasks();
    // Runs "crontab -l": may run on another thread.
    void readCrontab();
    static QList<CronScheduler::Task> tasksFor(const DefinitionFiles& files,
                                               const TaskSchedule& schedule, const QString& script);

    bool readable_ = false;
    // The data folder, found once: finding it looks at the disk, and a list asks for the
    // script of each scheduled definition.
    QString datos_;
    CronScheduler::LineBuilder lines_;
    // Our lines, under each stem case-folded whose task names hold theirs: a list of
    // thousands of definitions asks for each one's lines.
    QHash<QString, QList<QByteArray>> byStem_;
};

// The crontab read on a thread of its own while the caller reads the definitions: starting the
// crontab program costs about as much as reading a tenth of a large catalogue.
class RegisteredTasks::Reading {
public:
    Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The tasks once read; nullptr until then.
    const RegisteredTasks* ready() const {
        return done_.load(std::memory_order_acquire) ? &tasks_ : nullptr;
    }
    // Waits for the reading.
    const RegisteredTasks& wait() {
        thread_.wait();
        return tasks_;
    }

private:
    RegisteredTasks tasks_;
    std::atomic<bool> done_{false};
    // Last: the reading starts once the rest is in place.
    AsyncTask::Background thread_;
};
