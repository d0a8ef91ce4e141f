/*
 * Works out whether a definition's runs need attention, from its Facts and the current time, as a
 * level and a list of Spanish reasons. of() checks three things in turn: an error state, a
 * scheduled run missed, and a report mail that failed. Each finding raises the level to the higher
 * of the two and adds its reason. lastDue() finds the most recent scheduled time by calling
 * latestAt() for the daily time or for each listed day.
 */
#include "run/RunAttention.h"

#include "platform/CronScheduler.h"
#include "run/EjecutarBck.h"

#include <QFileInfo>

namespace {

// Task codes to Qt's day numbers (Monday 1 ... Sunday 7).
int dayNumber(const QString& code) {
    static const char* const codes[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    for (int i = 0; i < 7; ++i)
        if (code.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    // Zero marks an unknown code; lastDue() skips such days rather than treating them as daily.
    return 0;
}

QString dayName(int dayOfWeek) {
    static const char* const names[] = {"lunes",   "martes", "miércoles", "jueves",
                                        "viernes", "sábado", "domingo"};
    // dayOfWeek must be 1 to 7; of() passes QDate::dayOfWeek() of a valid date.
    return QString::fromUtf8(names[dayOfWeek - 1]);
}

// The latest time at or before `limit` that falls on `dayOfWeek` (0: any day) at the time
// given as the task gets it; invalid for a time the task would refuse.
QDateTime latestAt(const QString& time, int dayOfWeek, const QDateTime& limit) {
    int hour = 0;
    int minute = 0;
    if (!CronScheduler::parseTime(time, &hour, &minute))
        return {};
    QDate date = limit.date();
    if (dayOfWeek > 0)
        date = date.addDays(-((date.dayOfWeek() - dayOfWeek + 7) % 7));
    QDateTime at(date, QTime(hour, minute));
    // On the limit's own date but later in the day, the previous occurrence is a week back for a
    // weekday and a day back for a daily time.
    if (at > limit)
        at = QDateTime(date.addDays(dayOfWeek > 0 ? -7 : -1), QTime(hour, minute));
    return at;
}

QString failureReason(const RunAttention::Facts& facts) {
    // This error state gets its own advice; every other error names the state and the run's
    // transcript file.
    if (facts.estado.compare(QLatin1String("Error al Generar"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("No se pudieron registrar las tareas programadas de esta copia "
                              "al guardarla. Guárdela de nuevo.");
    return QStringLiteral("La última copia falló (%1). El detalle está en %2.")
        .arg(facts.estado, QFileInfo(runTranscriptPath(facts.nombre)).fileName());
}

} // namespace

QDateTime RunAttention::lastDue(const TaskSchedule& schedule, const QDateTime& limit) {
    if (schedule.daily)
        return latestAt(schedule.dailyTime, 0, limit);
    QDateTime latest;
    for (const TaskSchedule::Day& day : schedule.days) {
        const int number = dayNumber(day.code);
        if (number == 0)
            continue;
        const QDateTime at = latestAt(day.time, number, limit);
        // Days whose time cannot be parsed give an invalid time and are ignored; the latest of the
        // rest wins.
        if (at.isValid() && (!latest.isValid() || at > latest))
            latest = at;
    }
    return latest;
}

RunAttention RunAttention::of(const Facts& facts, const QDateTime& now) {
    RunAttention attention;
    const auto raise = [&](Level level, const QString& reason) {
        attention.level = std::max(attention.level, level);
        attention.reasons << reason;
    };
    if (facts.estado.startsWith(QLatin1String("Error"), Qt::CaseInsensitive))
        raise(Level::Failure, failureReason(facts));

    const bool scheduled = facts.schedule.daily || !facts.schedule.days.isEmpty();
    const QDateTime due =
        scheduled ? lastDue(facts.schedule, now.addSecs(-kGraceSecs)) : QDateTime();
    QDateTime since = facts.lastRun;
    // A save later than the last run counts as the starting point, so saving a definition after a
    // due time hides that missed time.
    if (due.isValid() && facts.savedAt.isValid() && (!since.isValid() || facts.savedAt > since))
        since = facts.savedAt;
    // Warns only when nothing, neither a run nor a save, happened at or after the due time.
    if (due.isValid() && (!since.isValid() || since < due))
        raise(Level::Warning, QStringLiteral("No se ejecutó la copia programada del %1 %2 a "
                                             "las %3.")
                                  .arg(dayName(due.date().dayOfWeek()),
                                       due.date().toString(QStringLiteral("dd/MM/yyyy")),
                                       due.time().toString(QStringLiteral("HH:mm"))));

    if (facts.reportFailed)
        raise(Level::Warning,
              facts.reportMessage.isEmpty()
                  ? QStringLiteral("No se pudo enviar el último informe por correo.")
                  : QStringLiteral("No se pudo enviar el último informe por correo: %1")
                        .arg(facts.reportMessage));
    return attention;
}
