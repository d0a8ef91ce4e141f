#include "ftp/FtpTrust.h"

#include "platform/SettingsStore.h"

namespace {

const QString kCertificateKeys = QStringLiteral("FtpTrustedKeys");
const QString kHostKeys = QStringLiteral("SftpHostKeys");
const QString kTlsOffered = QStringLiteral("FtpTlsOffered");

QVariant read(const QString& section, const QString& server) {
    auto settings = SettingsStore::open();
    settings->beginGroup(section);
    return settings->value(server);
}

void write(const QString& section, const QString& server, const QVariant& value) {
    auto settings = SettingsStore::open();
    settings->beginGroup(section);
    settings->setValue(server, value);
    settings->endGroup();
    settings->sync();
}

} // namespace

QString FtpTrust::trustedKey(const QString& server) {
    return read(kCertificateKeys, server).toString();
}

void FtpTrust::trust(const QString& server, const QString& keyFingerprint) {
    write(kCertificateKeys, server, keyFingerprint);
}

QString FtpTrust::trustedHostKey(const QString& server) {
    return read(kHostKeys, server).toString();
}

void FtpTrust::trustHostKey(const QString& server, const QString& keyFingerprint) {
    write(kHostKeys, server, keyFingerprint);
}

bool FtpTrust::offeredTls(const QString& server) {
    return read(kTlsOffered, server).toBool();
}

void FtpTrust::noteTlsOffered(const QString& server) {
    if (!offeredTls(server))
        write(kTlsOffered, server, true);
}
