#include "ftp/FtpTrust.h"

#include "platform/SettingsStore.h"

namespace {
const QString kSection = QStringLiteral("FtpTrustedKeys");
}

QString FtpTrust::trustedKey(const QString& server) {
    auto settings = SettingsStore::open();
    settings->beginGroup(kSection);
    return settings->value(server).toString();
}

void FtpTrust::trust(const QString& server, const QString& keyFingerprint) {
    auto settings = SettingsStore::open();
    settings->beginGroup(kSection);
    settings->setValue(server, keyFingerprint);
    settings->endGroup();
    settings->sync();
}
