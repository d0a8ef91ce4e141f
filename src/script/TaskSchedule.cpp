/*
 * Reads a definition's scheduling fields one by one through ObtieneDato and turns them into
 * SCHTASKS lines. read takes either the daily flag with its time and user, or the list of chosen
 * weekdays with their times. lines first deletes the plain task name and the seven day-suffixed
 * names. It then creates the daily task, or one weekly task for each chosen day, with the script
 * path quoted per component and each time and the user quoted as whole arguments.
 */
#include "script/TaskSchedule.h"

#include "catalogue/ObtieneDato.h"
#include "script/ProcesaDestino.h"

namespace {

struct DayField {
    const char* flag;
    const char* time;
    const char* suffix;
    const char* code;
};

// For each weekday: the header flag, its time field, the suffix added to the stem for its task,
// and the code that SCHTASKS takes after /d.
constexpr DayField kDays[] = {
    {"LUNES", "HSLUNES", "_LUNES", "MON"},
    {"MARTES", "HSMARTES", "_MARTES", "TUE"},
    {"MIERCOLES", "HSMIERCOLES", "_MIERCOLES", "WED"},
    {"JUEVES", "HSJUEVES", "_JUEVES", "THU"},
    {"VIERNES", "HSVIERNES", "_VIERNES", "FRI"},
    {"SABADO", "HSSABADO", "_SABADO", "SAT"},
    {"DOMINGO", "HSDOMINGO", "_DOMINGO", "SUN"},
};

// A chosen day, or a daily run, with no stored time is scheduled at noon.
QString timeOrNoon(const QString& time) {
    return time.isEmpty() ? QStringLiteral("12:00:00") : time;
}

} // namespace

TaskSchedule TaskSchedule::read(const QString& nombre) {
    const auto field = [&](const char* dato) {
        return ObtieneDato(nombre, QLatin1String(dato)).trimmed();
    };
    const auto isYes = [](const QString& flag) {
        return flag.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    };
    TaskSchedule s;
    s.daily = isYes(field("TODOSDIAS"));
    // A daily definition returns here, so its weekday flags are never read and its day list stays
    // empty.
    if (s.daily) {
        s.dailyTime = timeOrNoon(field("HSTODOSDIAS"));
        s.user = field("USUARIOLOCAL");
        return s;
    }
    for (const DayField& day : kDays)
        if (isYes(field(day.flag)))
            s.days.append(
                {QLatin1String(day.suffix), QLatin1String(day.code), timeOrNoon(field(day.time))});
    return s;
}

QStringList TaskSchedule::lines(const QString& stem, const QString& script) const {
    QStringList out;
    out << QStringLiteral("SCHTASKS /delete /tn ") + stem + QStringLiteral(" /f ");
    for (const DayField& day : kDays)
        out << QStringLiteral("SCHTASKS /delete /tn ") + stem + QLatin1String(day.suffix) +
                   QStringLiteral(" /f ");
    const QString action = ProcesaDestino(script);
    if (daily) {
        out << QStringLiteral("SCHTASKS /Create /TN ") + stem + QStringLiteral(" /SC DAILY /ST ") +
                   quoteArgument(dailyTime) + QStringLiteral(" /TR ") + action +
                   QStringLiteral(" /ru ") + quoteArgument(user);
        return out;
    }
    for (const Day& day : days)
        out << QStringLiteral("SCHTASKS /CREATE /TN ") + stem + day.suffix +
                   QStringLiteral(" /TR ") + action + QStringLiteral(" /sc WEEKLY /d ") + day.code +
                   QStringLiteral(" /ST ") + quoteArgument(day.time);
    return out;
}
