/*
 * Converts between Windows file times and QDateTime against one shared epoch, 1 January 1601 UTC,
 * scaling by 10,000 hundred-nanosecond ticks per millisecond; a negative file time goes to the
 * operator as a message instead.
 */
#include "ftp/modFTP.h"

#include "util/Operator.h"

namespace {
const QDateTime& fileTimeEpoch() {
    static const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}
constexpr qint64 ticksPerMs = 10000;
constexpr int errorInvalidParameter = 87;
} // namespace

QDateTime FileTimeToLocalDate(qint64 fileTime) {
    if (fileTime < 0) {
        Operator::current().message(QString::number(errorInvalidParameter), QString(),
                                    Operator::Icon::None, Operator::Buttons::Ok);
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    // Integer division keeps whole milliseconds only: 25,000 ticks become 2 ms after the epoch,
    // and the 5,000 left over are dropped.
    return fileTimeEpoch().addMSecs(fileTime / ticksPerMs).toLocalTime();
}

qint64 DateToFileTime(const QDateTime& utc) {
    if (!utc.isValid())
        return 0;
    return fileTimeEpoch().msecsTo(utc) * ticksPerMs;
}
