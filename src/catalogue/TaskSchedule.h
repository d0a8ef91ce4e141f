#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Definicion;

// The schedule of a definition as its tasks run it: the daily task or one weekly task per chosen
// day, under eight task names it may have. A definition saved as manual ("MANUAL:" yes, "AUTO:"
// not yes) has no task, whatever its schedule says.
struct TaskSchedule {
    struct Day {
        QString suffix; // "_LUNES"
        QString code;   // "MON"
        QString time;
        bool operator==(const Day&) const = default;
    };

    bool daily = false;
    QString dailyTime;
    QString user;
    QList<Day> days; // chosen days, Monday first

    static TaskSchedule from(const Definicion& d);

    // Every task name a definition of this stem may have: the daily one, then one per day.
    static QStringList taskNames(const QString& stem);
    // The stems whose taskNames() may hold this task name, compared without regard to case as
    // task names are: the name itself, and the name without a day's suffix it ends in.
    static QStringList stemsOfTask(const QString& task);

    bool operator==(const TaskSchedule&) const = default;
};
