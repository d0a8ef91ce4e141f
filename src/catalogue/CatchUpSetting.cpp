// Whether missed runs of a definition are caught up, in its own small file.
#include "catalogue/CatchUpSetting.h"

#include "catalogue/SideFiles.h"
#include "catalogue/SideSetting.h"

namespace CatchUpSetting {

namespace {

const QLatin1String kOptedOut("NO");

bool fromLine(const QString& line) {
    return line.compare(kOptedOut, Qt::CaseInsensitive) != 0;
}

QString toLine(const bool& catchUp) {
    return catchUp ? QString() : QString(kOptedOut);
}

constexpr SideSetting<bool> kSetting(SideFiles::catchUp, fromLine, toLine);

} // namespace

bool read(const QString& nombre) {
    return kSetting.read(nombre);
}

bool write(const QString& nombre, bool catchUp, QString* error) {
    return kSetting.write(nombre, catchUp, error);
}

bool copy(const QString& from, const QString& to, QString* error) {
    return kSetting.copy(from, to, error);
}

} // namespace CatchUpSetting
