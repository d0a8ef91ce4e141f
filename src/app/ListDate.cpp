#include "app/ListDate.h"

#include "catalogue/GeneralDate.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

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

// The date and time in one format, or its date alone (midnight).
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
    if (locale.language() == QLocale::C)
        return readIn(locale, text, QLatin1String(GeneralDate::kSpanishDate),
                      QLatin1String(GeneralDate::kSpanishTime));
    return readIn(locale, text, locale.dateFormat(QLocale::ShortFormat),
                  withoutZone(locale.timeFormat(QLocale::LongFormat)));
}

// Whoever may have written the log: the user, cron's C locale, the program's Spanish, or the
// C locale of Qt's own formats.
QDateTime read(const QString& text) {
    const QLocale c = QLocale::c();
    for (const QLocale& writer : {QLocale(), c, QLocale(QLocale::Spanish, QLocale::Spain)}) {
        const QDateTime at = readInGeneralFormat(writer, text);
        if (at.isValid())
            return at;
    }
    return readIn(c, text, c.dateFormat(QLocale::ShortFormat),
                  withoutZone(c.timeFormat(QLocale::LongFormat)));
}

} // namespace

QString ListDate::shown(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return stored;
    const QDateTime at = read(text);
    return at.isValid() ? GeneralDate::format(at) : stored;
}
