/*
 * Builds the same SCHTASKS lines as TaskSchedule::lines, but takes the names to delete from
 * TaskSchedule::taskNames. The creation lines quote the script path per component, and the time
 * and user as whole arguments.
 */
#include "script/TaskScript.h"

#include "script/ProcesaDestino.h"

QStringList TaskScript::lines(const TaskSchedule& schedule, const QString& stem,
                              const QString& script) {
    QStringList out;
    for (const QString& name : TaskSchedule::taskNames(stem))
        out << QStringLiteral("SCHTASKS /delete /tn ") + name + QStringLiteral(" /f ");
    const QString action = ProcesaDestino(script);
    // Only the daily task gets /ru with the local user; the weekly tasks are created without it.
    if (schedule.daily) {
        out << QStringLiteral("SCHTASKS /Create /TN ") + stem + QStringLiteral(" /SC DAILY /ST ") +
                   quoteArgument(schedule.dailyTime) + QStringLiteral(" /TR ") + action +
                   QStringLiteral(" /ru ") + quoteArgument(schedule.user);
        return out;
    }
    for (const TaskSchedule::Day& day : schedule.days)
        out << QStringLiteral("SCHTASKS /CREATE /TN ") + stem + day.suffix +
                   QStringLiteral(" /TR ") + action + QStringLiteral(" /sc WEEKLY /d ") + day.code +
                   QStringLiteral(" /ST ") + quoteArgument(day.time);
    return out;
}
