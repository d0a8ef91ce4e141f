/*
 * Keeps three facts per server name in TrustStore, each in its own section: the trusted TLS
 * certificate key fingerprint, the trusted SSH host key fingerprint, and whether the server
 * offered TLS before. Reads go straight to the store, so a server never recorded gives an empty
 * fingerprint or false.
 */
#include "ftp/FtpTrust.h"

#include "ftp/TrustStore.h"

namespace {

const QString kCertificateKeys = QStringLiteral("FtpTrustedKeys");
const QString kHostKeys = QStringLiteral("SftpHostKeys");
const QString kTlsOffered = QStringLiteral("FtpTlsOffered");

QVariant read(const QString& section, const QString& server) {
    return TrustStore::read(section, server);
}

// A damaged store is not written over: the session that would have written refuses to open.
void write(const QString& section, const QString& server, const QVariant& value) {
    TrustStore::write(section, server, value);
}

} // namespace

QString FtpTrust::storeProblem() {
    return TrustStore::problem();
}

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
    // An absent entry reads as false: a server never seen counts as not having offered TLS.
    return read(kTlsOffered, server).toBool();
}

void FtpTrust::noteTlsOffered(const QString& server) {
    // Writes only the first time, so later logins leave the store untouched.
    if (!offeredTls(server))
        write(kTlsOffered, server, true);
}
