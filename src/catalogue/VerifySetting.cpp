// Whether a definition's runs compare the content of every copy, in its own small file.
#include "catalogue/VerifySetting.h"

#include "catalogue/SideFiles.h"
#include "catalogue/SideSetting.h"

namespace VerifySetting {

namespace {

const QLatin1String kAsked("SI");

bool fromLine(const QString& line) {
    return line.compare(kAsked, Qt::CaseInsensitive) == 0;
}

QString toLine(const bool& verify) {
    return verify ? QString(kAsked) : QString();
}

constexpr SideSetting<bool> kSetting(SideFiles::verifyContent, fromLine, toLine);

} // namespace

bool read(const QString& nombre) {
    return kSetting.read(nombre);
}

bool write(const QString& nombre, bool verify, QString* error) {
    return kSetting.write(nombre, verify, error);
}

bool copy(const QString& from, const QString& to, QString* error) {
    return kSetting.copy(from, to, error);
}

} // namespace VerifySetting
