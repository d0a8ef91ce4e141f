/*
 * Decides whether a definition needs the operator's attention and why, from the Facts read off its
 * listing row. A status that starts with "Error", crontab lines that differ, a missed scheduled
 * run, a catch-up that is waiting and a failed report each add a reason, and the level becomes the
 * highest one raised. Judge fixes one limit (now less the grace period, in one time zone) and
 * caches each due time, so one Judge can serve a whole list. Entries the last run skipped become a
 * note that raises no level.
 */
#include "health/RunAttention.h"

#include "catalogue/DefinitionFiles.h"
#include "catalogue/TaskRegistration.h"
#include "health/RegisteredTasks.h"
#include "platform/CronScheduler.h"

namespace {

// Task codes to Qt's day numbers (Monday 1 ... Sunday 7).
int dayNumber(const QString& code) {
    // Each code's index plus one gives Qt's numbering (Monday 1). The match ignores case, and an
    // unknown code gives 0, which lastDue skips.
    static const char* const codes[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    for (int i = 0; i < 7; ++i)
        if (code.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

QString dayName(int dayOfWeek) {
    static const char* const names[] = {"lunes",   "martes", "miércoles", "jueves",
                                        "viernes", "sábado", "domingo"};
    // Takes 1 to 7 only, as QDate::dayOfWeek gives for the valid due dates it is called with.
    return QString::fromUtf8(names[dayOfWeek - 1]);
}

bool isRegistrationFailure(const RunAttention::Facts& facts) {
    // This status also starts with "Error", so the general failure check in Judge::of catches it
    // too; this test only picks the reason and the save-since exemption.
    return facts.estado.compare(QLatin1String("Error al Generar"), Qt::CaseInsensitive) == 0;
}

QString failureReason(const RunAttention::Facts& facts) {
    if (isRegistrationFailure(facts)) {
        const QString why = TaskRegistration::failure(facts.nombre);
        const QString reason = QStringLiteral("No se pudieron registrar las tareas programadas "
                                              "de esta copia al guardarla. Guárdela de nuevo.");
        // The recorded cause of the registration failure, when there is one, follows on its own
        // line.
        return why.isEmpty() ? reason : reason + QLatin1Char('\n') + why;
    }
    return QStringLiteral("La última copia falló (%1). El detalle está en %2.")
        .arg(facts.estado, DefinitionFiles(facts.nombre).transcriptName());
}

} // namespace

RunAttention RunAttention::of(const Facts& facts, const QDateTime& now) {
    // Builds a new Judge on each call, which asks the system for its time zone every time; a list
    // should share one Judge.
    return Judge(now, QTimeZone::systemTimeZone()).of(facts);
}

RunAttention::Judge::Judge(const QDateTime& now, const QTimeZone& zone)
    : limit_(now.toTimeZone(zone).addSecs(-kGraceSecs)) {}

// The latest time at or before the limit that falls on `dayOfWeek` (0: any day) at the time
// given as the task gets it; invalid for a time the task would refuse.
QDateTime RunAttention::Judge::latestAt(const QString& time, int dayOfWeek) {
    // The key joins the day and the raw time text, so each pair is worked out once; an invalid
    // result is cached as well.
    const QString key = QString::number(dayOfWeek) + QLatin1Char(' ') + time;
    const auto known = due_.constFind(key);
    if (known != due_.constEnd())
        return *known;
    QDateTime at;
    int hour = 0;
    int minute = 0;
    if (CronScheduler::parseTime(time, &hour, &minute)) {
        QDate date = limit_.date();
        if (dayOfWeek > 0)
            date = date.addDays(-((date.dayOfWeek() - dayOfWeek + 7) % 7));
        at = QDateTime(date, QTime(hour, minute), limit_.timeZone());
        // When the time on that date falls after the limit, the run before it is the one due: with
        // a limit of Wednesday 09:30 and a daily time of 10:00, that is Tuesday 10:00; a weekly
        // task goes back 7 days.
        if (at > limit_)
            at = QDateTime(date.addDays(dayOfWeek > 0 ? -7 : -1), QTime(hour, minute),
                           limit_.timeZone());
    }
    due_.insert(key, at);
    return at;
}

// The latest time at or before the limit at which the schedule starts a run; invalid when it
// starts none (a manual definition, or no valid time).
QDateTime RunAttention::Judge::lastDue(const TaskSchedule& schedule) {
    // A daily schedule is judged by its daily time alone, and its day entries are ignored.
    if (schedule.daily)
        return latestAt(schedule.dailyTime, 0);
    QDateTime latest;
    for (const TaskSchedule::Day& day : schedule.days) {
        const int number = dayNumber(day.code);
        if (number == 0)
            continue;
        const QDateTime at = latestAt(day.time, number);
        // Keeps the latest due time across the days; days with an unknown code or an unreadable
        // time add nothing.
        if (at.isValid() && (!latest.isValid() || at > latest))
            latest = at;
    }
    return latest;
}

RunAttention::Facts RunAttention::Facts::of(const DefinitionListing::Row& row,
                                            const RegisteredTasks* tasks) {
    Facts facts;
    facts.nombre = row.storedName();
    facts.estado = row.estado;
    facts.lastRun = row.lastRun;
    facts.savedAt = row.savedAt;
    facts.reportFailed = row.reportFailed;
    facts.reportMessage = row.reportMessage;
    facts.skipped = row.skipped;
    if (row.schedule)
        facts.schedule = *row.schedule;
    // Only a scheduled definition can have a missed run waiting.
    if (facts.schedule.daily || !facts.schedule.days.isEmpty())
        facts.waitingFor = row.waiting;
    // A row without a header read has nothing to register.
    facts.tasksMissing =
        tasks && row.schedule && tasks->missing(DefinitionFiles(row.storedName()), facts.schedule);
    return facts;
}

QDateTime RunAttention::Judge::missedDue(const Facts& facts) {
    const QDateTime due = lastDue(facts.schedule);
    if (!due.isValid())
        return {};
    QDateTime since = facts.lastRun;
    // The later of the last run and the saving counts: with a run due Monday 02:00, a last run on
    // Sunday and a save on Monday at 03:00, nothing is owed. With neither one recorded, the due
    // run is owed.
    if (facts.savedAt.isValid() && (!since.isValid() || facts.savedAt > since))
        since = facts.savedAt;
    return !since.isValid() || since < due ? due : QDateTime();
}

RunAttention RunAttention::Judge::of(const Facts& facts) {
    RunAttention attention;
    const auto raise = [&](Level level, const QString& reason) {
        // The level only ever rises, and the reasons keep the order in which they were raised,
        // which is the order of the tool tip.
        attention.level = std::max(attention.level, level);
        attention.reasons << reason;
    };
    // A save after the failed registration has registered the tasks again (a failing one
    // records its failure after the header), so only a failure newer than the header counts.
    const bool registeredSince = isRegistrationFailure(facts) && facts.savedAt.isValid() &&
                                 facts.lastRun.isValid() && facts.savedAt > facts.lastRun;
    if (facts.estado.startsWith(QLatin1String("Error"), Qt::CaseInsensitive) && !registeredSince)
        raise(Level::Failure, failureReason(facts));

    if (facts.tasksMissing)
        raise(Level::Failure, QStringLiteral("Las tareas programadas de esta copia no están "
                                             "registradas en cron"));

    const QDateTime due = missedDue(facts);
    // The waiting reason is given only when a run is owed, and it comes before the missed-run
    // reason.
    if (due.isValid() && !facts.waitingFor.isEmpty())
        raise(Level::Warning,
              QStringLiteral("La copia pendiente espera a su destino: %1.").arg(facts.waitingFor));
    if (due.isValid())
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
    // Sets only the note, so skipped entries alone leave needed() false; one entry gets the
    // singular text.
    if (!facts.skipped.isEmpty())
        attention.note = facts.skipped.size() == 1
                             ? QStringLiteral("Se omitió 1 entrada: %1").arg(facts.skipped.first())
                             : QStringLiteral("Se omitieron %1 entradas: %2")
                                   .arg(facts.skipped.size())
                                   .arg(facts.skipped.join(QLatin1String(", ")));
    return attention;
}
