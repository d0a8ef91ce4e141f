#include "catalogue/GeneralDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString longTimeWithoutZone(const QLocale& locale) {
    // Qt's long time format ends in the time zone ("t", sometimes in brackets).
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?\\bt{1,4}\\b\\)?"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    return format.remove(zone).trimmed();
}

} // namespace

QString GeneralDate::format(const QDateTime& at) {
    const QLocale locale;
    const QString date = locale.toString(at.date(), QLocale::ShortFormat);
    const QTime time = at.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + QLatin1Char(' ') + locale.toString(time, longTimeWithoutZone(locale));
}

QDateTime GeneralDate::parse(const QString& text) {
    const QLocale locale;
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    QDateTime at = locale.toDateTime(text.trimmed(),
                                     dateFormat + QLatin1Char(' ') + longTimeWithoutZone(locale));
    if (!at.isValid()) {
        const QDate date = locale.toDate(text.trimmed(), dateFormat);
        if (!date.isValid())
            return {};
        at = QDateTime(date, QTime(0, 0));
    }
    // Qt reads "yy" as a year of the 1900s.
    if (!dateFormat.contains(QLatin1String("yyyy")) && at.date().year() < 2000)
        at = at.addYears(100);
    return at;
}
