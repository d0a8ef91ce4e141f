#include "app/ListDate.h"

#include "catalogue/GeneralDate.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr char kSpanishDate[] = "dd/MM/yyyy";
constexpr char kSpanishTime[] = "HH:mm:ss";

bool speaksNoLanguage(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

QString withoutZone(QString format) {
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?\\bt{1,4}\\b\\)?"));
    return format.remove(zone).trimmed();
}

// A date written with a two-digit year is read by Qt in the 1900s; the program's runs are in
// the 2000s.
QDateTime centuryMended(QDateTime at, const QString& format) {
    if (at.isValid() && !format.contains(QLatin1String("yyyy")) &&
        format.contains(QLatin1String("yy")))
        at = at.addYears(100);
    return at;
}

// The date and time of one locale's general format, or of its date alone.
QDateTime readIn(const QLocale& locale, const QString& text, const QString& date,
                 const QString& time) {
    const QString both = date + QLatin1Char(' ') + time;
    const QDateTime at = locale.toDateTime(text, both);
    if (at.isValid())
        return centuryMended(at, both);
    const QDate day = locale.toDate(text, date);
    return day.isValid() ? centuryMended(QDateTime(day, QTime(0, 0)), date) : QDateTime();
}

QDateTime readInGeneralFormat(const QLocale& locale, const QString& text) {
    return readIn(locale, text, locale.dateFormat(QLocale::ShortFormat),
                  withoutZone(locale.timeFormat(QLocale::LongFormat)));
}

// Whoever may have written the log: the user, cron's C locale, the Spanish of the program.
QDateTime read(const QString& text) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    for (const QLocale& writer : {QLocale(), QLocale::c(), spanish}) {
        const QDateTime at = readInGeneralFormat(writer, text);
        if (at.isValid())
            return at;
    }
    return readIn(QLocale::c(), text, QLatin1String(kSpanishDate), QLatin1String(kSpanishTime));
}

} // namespace

QString ListDate::shown(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return stored;
    const QDateTime at = read(text);
    if (!at.isValid())
        return stored;
    if (!speaksNoLanguage(QLocale()))
        return GeneralDate::format(at);
    const QLocale c = QLocale::c();
    const QString day = c.toString(at.date(), QLatin1String(kSpanishDate));
    if (at.time() == QTime(0, 0))
        return day;
    return day + QLatin1Char(' ') + c.toString(at.time(), QLatin1String(kSpanishTime));
}
