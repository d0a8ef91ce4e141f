/*
 * Formats a timestamp as the locale's short date and its long time with the time zone taken out,
 * and drops the time when it is exactly midnight. Under the C locale it uses fixed Spanish
 * patterns instead.
 */
#include "catalogue/GeneralDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString longTimeWithoutZone(const QLocale& locale) {
    // Qt's long time format ends in the time zone ("t", sometimes in brackets).
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?\\bt{1,4}\\b\\)?"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    // A format such as "HH:mm:ss t" or "HH:mm:ss (t)" loses the zone, with its brackets and the
    // blanks before it, and leaves "HH:mm:ss".
    return format.remove(zone).trimmed();
}

} // namespace

QString GeneralDate::format(const QDateTime& at) {
    const QLocale locale;
    const bool c = locale.language() == QLocale::C;
    const QString date = c ? locale.toString(at.date(), QLatin1String(kSpanishDate))
                           : locale.toString(at.date(), QLocale::ShortFormat);
    const QTime time = at.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + QLatin1Char(' ') +
           locale.toString(time, c ? QLatin1String(kSpanishTime) : longTimeWithoutZone(locale));
}
