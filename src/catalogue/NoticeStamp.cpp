// The day a definition's week without success was last told.
#include "catalogue/NoticeStamp.h"

#include "catalogue/SideFiles.h"
#include "catalogue/SideSetting.h"

namespace NoticeStamp {

namespace {

// A fixed, locale-free form, so the stamp reads back the same whatever the locale.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A line that is not in this form parses to a QDate that is not valid.
QDate fromLine(const QString& line) {
    return QDate::fromString(line, kDateFormat);
}

QString toLine(const QDate& day) {
    return day.toString(kDateFormat);
}

constexpr SideSetting<QDate> kSetting(SideFiles::noticeStamp, fromLine, toLine);

} // namespace

QDate read(const QString& nombre) {
    return kSetting.read(nombre);
}

bool write(const QString& nombre, const QDate& day, QString* error) {
    return kSetting.write(nombre, day, error);
}

} // namespace NoticeStamp
