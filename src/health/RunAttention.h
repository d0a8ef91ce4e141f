#pragma once

#include "catalogue/DefinitionListing.h"
#include "catalogue/TaskSchedule.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class RegisteredTasks;

// Whether a definition needs its operator's attention, and why, in the operator's words: its
// last recorded run failed, a run its schedule asked for did not happen, or its last e-mail
// report could not be sent. The list marks such a definition.
struct RunAttention {
    enum class Level { None, Warning, Failure };

    // What is known of a definition when the list is filled.
    struct Facts {
        QString nombre;
        TaskSchedule schedule;
        QString estado;    // the run log's status; empty without a run log
        QDateTime lastRun; // invalid: no run recorded
        QDateTime savedAt; // the schedule counts from here: runs due before it are not owed
        bool reportFailed = false;
        QString reportMessage;
        QStringList skipped; // entries the last good run left out, not being files
        // The crontab was read and does not hold exactly the lines the schedule registers.
        bool tasksMissing = false;
        // Why the catch-up of a missed run waits (WaitingNote); empty when it does not.
        QString waitingFor;

        // What the list reads of a definition; `tasks`, when given, is the crontab to find
        // its tasks in.
        static Facts of(const DefinitionListing::Row& row, const RegisteredTasks* tasks = nullptr);
    };

    // How long after its due time a scheduled run may still be recorded before it counts as
    // missed: the run itself takes time, and the computer may have been busy.
    static constexpr qint64 kGraceSecs = 3600;

    Level level = Level::None;
    QStringList reasons;
    // Worth knowing, though it asks for nothing: the entries the last run left out.
    QString note;

    bool needed() const { return level != Level::None; }
    QString toolTip() const {
        return note.isEmpty() ? reasons.join(QLatin1Char('\n'))
                              : (QStringList(reasons) << note).join(QLatin1Char('\n'));
    }

    // The schedule's times are read in the system's time zone.
    static RunAttention of(const Facts& facts, const QDateTime& now);

    // Judges many definitions at one moment: finding the time zone asks the system, and
    // definitions mostly share their times, so each due time is worked out once.
    class Judge {
    public:
        Judge(const QDateTime& now, const QTimeZone& zone);
        RunAttention of(const Facts& facts);
        // The due time of the run the schedule asked for that did not happen; invalid when
        // none is owed. This alone decides both the list's mark and the catch-up run.
        QDateTime missedDue(const Facts& facts);

    private:
        QDateTime lastDue(const TaskSchedule& schedule);
        QDateTime latestAt(const QString& time, int dayOfWeek);

        QDateTime limit_;
        QHash<QString, QDateTime> due_;
    };
};
