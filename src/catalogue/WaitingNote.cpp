// The note of a missed run that waits for its destination.
#include "catalogue/WaitingNote.h"

#include "catalogue/SideFiles.h"
#include "catalogue/SideSetting.h"

namespace WaitingNote {

namespace {

QString fromLine(const QString& line) {
    return line;
}

// A reason of several lines is kept on one.
QString toLine(const QString& reason) {
    return QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

constexpr SideSetting<QString> kSetting(SideFiles::waiting, fromLine, toLine);

} // namespace

QString read(const QString& nombre) {
    return kSetting.read(nombre);
}

QString parse(const QByteArray& bytes) {
    return kSetting.parse(bytes);
}

bool write(const QString& nombre, const QString& reason, QString* error) {
    return kSetting.write(nombre, reason, error);
}

} // namespace WaitingNote
