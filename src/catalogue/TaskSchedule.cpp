/*
 * Turns a definition's schedule fields into a TaskSchedule, and maps between stems and task names.
 * The kDays table ties each weekday's flag and time members of Definicion to its task suffix and
 * day code. `from`, `taskNames` and `stemsOfTask` therefore walk the same seven days in the same
 * Monday-first order.
 */
#include "catalogue/TaskSchedule.h"

#include "catalogue/Definicion.h"

namespace {

struct DayField {
    QString Definicion::*flag;
    QString Definicion::*time;
    const char* suffix;
    const char* code;
};

// This order gives `days` its Monday-first order and fixes the order of the suffixed names in
// taskNames.
constexpr DayField kDays[] = {
    {&Definicion::Lunes, &Definicion::HsLunes, "_LUNES", "MON"},
    {&Definicion::Martes, &Definicion::HsMartes, "_MARTES", "TUE"},
    {&Definicion::Miercoles, &Definicion::HsMiercoles, "_MIERCOLES", "WED"},
    {&Definicion::Jueves, &Definicion::HsJueves, "_JUEVES", "THU"},
    {&Definicion::Viernes, &Definicion::HsViernes, "_VIERNES", "FRI"},
    {&Definicion::Sabado, &Definicion::HsSabado, "_SABADO", "SAT"},
    {&Definicion::Domingo, &Definicion::HsDomingo, "_DOMINGO", "SUN"},
};

// Flags are read with spaces around them dropped.
bool yes(const QString& flag) {
    return Definicion::isYes(flag.trimmed());
}

// A day chosen without a time runs at noon.
QString timeOrNoon(const QString& time) {
    return time.isEmpty() ? QStringLiteral("12:00:00") : time;
}

} // namespace

TaskSchedule TaskSchedule::from(const Definicion& d) {
    TaskSchedule s;
    // A definition saved as manual keeps its schedule for the day it is automated again, but
    // none of it may run meanwhile: the copy is made by hand.
    if (d.isManualOnly())
        return s;
    s.daily = yes(d.TodosDias);
    // A daily schedule wins: the weekday flags are never read and `days` stays empty. `user` is
    // set only in this case.
    if (s.daily) {
        s.dailyTime = timeOrNoon(d.HsTodosDias.trimmed());
        s.user = d.UsuarioLocal.trimmed();
        return s;
    }
    for (const DayField& day : kDays)
        if (yes(d.*day.flag))
            s.days.append({QLatin1String(day.suffix), QLatin1String(day.code),
                           timeOrNoon((d.*day.time).trimmed())});
    return s;
}

QStringList TaskSchedule::taskNames(const QString& stem) {
    QStringList out{stem};
    for (const DayField& day : kDays)
        out << stem + QLatin1String(day.suffix);
    return out;
}

QStringList TaskSchedule::stemsOfTask(const QString& task) {
    QStringList out{task};
    for (const DayField& day : kDays) {
        const QLatin1String suffix(day.suffix);
        // The length test keeps a task named just "_LUNES" from giving an empty stem. For example,
        // "Copia_lunes" matches without regard to case and adds "Copia" after the name itself.
        if (task.size() > suffix.size() && task.endsWith(suffix, Qt::CaseInsensitive))
            out << task.left(task.size() - suffix.size());
    }
    return out;
}
