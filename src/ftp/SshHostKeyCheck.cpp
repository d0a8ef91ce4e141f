/*
 * Stands in for known_hosts with a libcurl host key callback that judges each key against the
 * fingerprint kept in FtpTrust. begin sets the server, the trusted key and whether an unknown key
 * may be accepted, then clears what was seen. install registers judgeHostKey with this object as
 * its data, and judge records the first key seen and the latest refusal.
 */
#include "ftp/SshHostKeyCheck.h"

#include "ftp/FtpTrust.h"

#include <QCryptographicHash>

#include <curl/curl.h>

namespace {

QString typeName(int keyType) {
    switch (keyType) {
    case CURLKHTYPE_RSA1:
    case CURLKHTYPE_RSA:
        return QStringLiteral("ssh-rsa");
    case CURLKHTYPE_DSS:
        return QStringLiteral("ssh-dss");
    case CURLKHTYPE_ECDSA:
        return QStringLiteral("ecdsa");
    case CURLKHTYPE_ED25519:
        return QStringLiteral("ssh-ed25519");
    default:
        return QStringLiteral("desconocido");
    }
}

// libcurl passes the server's raw key blob and its type. CURLKHMATCH_MISMATCH makes libcurl drop
// the connection.
int judgeHostKey(void* self, int keyType, const char* key, size_t length) {
    auto* check = static_cast<SshHostKeyCheck*>(self);
    const QByteArray blob(key, qsizetype(length));
    return check->judge(blob, typeName(keyType)) ? CURLKHMATCH_OK : CURLKHMATCH_MISMATCH;
}

} // namespace

// The result is "SHA256:" followed by the base64 of the 32-byte hash without trailing "=", which
// is 43 characters, the form OpenSSH prints.
QString SshHostKeyCheck::fingerprint(const QByteArray& keyBlob) {
    const QByteArray hash = QCryptographicHash::hash(keyBlob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(hash.toBase64(QByteArray::OmitTrailingEquals));
}

void SshHostKeyCheck::begin(const QString& server, const QString& trustedKey, bool acceptNew) {
    server_ = server;
    trustedKey_ = trustedKey;
    acceptNew_ = acceptNew;
    first_ = Seen();
    refusal_ = Seen();
}

void SshHostKeyCheck::install(CURL* curl) {
    // The callback takes the place of known_hosts: the user's own file is never read or
    // written.
    curl_easy_setopt(curl, CURLOPT_SSH_HOSTKEYFUNCTION, &judgeHostKey);
    // The callback receives this pointer, so the check must outlive every transfer made with curl.
    curl_easy_setopt(curl, CURLOPT_SSH_HOSTKEYDATA, this);
}

bool SshHostKeyCheck::judge(const QByteArray& keyBlob, const QString& keyType) {
    Seen seen;
    seen.keyFingerprint = fingerprint(keyBlob);
    seen.keyType = keyType;
    // An empty trusted key means none is kept; otherwise the fingerprints must match exactly as
    // text.
    if (!trustedKey_.isEmpty())
        seen.verdict =
            seen.keyFingerprint == trustedKey_ ? Verdict::Trusted : Verdict::RefusedOtherKey;
    else
        seen.verdict = acceptNew_ ? Verdict::FirstUse : Verdict::RefusedUnknown;

    const bool accepted = seen.verdict == Verdict::Trusted || seen.verdict == Verdict::FirstUse;
    // A key accepted on first use is stored at once and becomes trustedKey_, so a different key
    // later in the same session is refused as RefusedOtherKey.
    if (seen.verdict == Verdict::FirstUse) {
        // From here on the session, and every later one, holds the server to this key.
        FtpTrust::trustHostKey(server_, seen.keyFingerprint);
        trustedKey_ = seen.keyFingerprint;
    }
    // first_ keeps only the first judgment of the login, while refusal_ is overwritten by each
    // refusal.
    if (first_.verdict == Verdict::NotSeen)
        first_ = seen;
    if (!accepted)
        refusal_ = seen;
    return accepted;
}
