// The number of backups a definition keeps, in its own small file.
#include "catalogue/RetentionSetting.h"

#include "catalogue/SideFiles.h"
#include "catalogue/SideSetting.h"

namespace RetentionSetting {

namespace {

// Anything but a positive number keeps them all.
int fromLine(const QString& line) {
    bool ok = false;
    const int keep = line.toInt(&ok);
    return ok && keep > 0 ? keep : 0;
}

QString toLine(const int& keep) {
    return QString::number(keep);
}

constexpr SideSetting<int> kSetting(SideFiles::retention, fromLine, toLine);

} // namespace

QString path(const QString& nombre) {
    return kSetting.file().path(nombre);
}

int read(const QString& nombre) {
    return kSetting.read(nombre);
}

bool write(const QString& nombre, int keep, QString* error) {
    return kSetting.write(nombre, keep, error);
}

bool copy(const QString& from, const QString& to, QString* error) {
    return kSetting.copy(from, to, error);
}

} // namespace RetentionSetting
