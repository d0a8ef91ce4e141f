#include "platform/SettingsStore.h"

std::unique_ptr<QSettings> SettingsStore::open() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("REDUZOvadude"),
                                       QStringLiteral("REDUZOvadude"));
}
