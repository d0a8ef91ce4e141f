/*
 * Replaces libcurl's TLS verification with its own judgement when libcurl runs on OpenSSL. begin()
 * sets the host and trust rules for a connection, and install() hooks prepareContext() into the
 * curl handle. prepareContext() loads the system authorities and the expected host. verifyServer()
 * runs OpenSSL's check, gathers the key fingerprint, subject and expiry of the server's
 * certificate, and lets judge() accept or refuse it. judge() records the first certificate seen
 * and the last one refused.
 */
#include "ftp/FtpCertificateCheck.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace {

// The hash covers the DER public key rather than the whole certificate, so a certificate reissued
// with the same key keeps the same fingerprint. It is shown as 32 bytes in uppercase hex pairs
// joined by colons.
QString keyFingerprint(X509* cert) {
    unsigned char* der = nullptr;
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    if (length <= 0)
        return {};
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(der), length), QCryptographicHash::Sha256);
    OPENSSL_free(der);
    return QString::fromLatin1(hash.toHex(':').toUpper());
}

QString subjectText(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    // Uses RFC 2253 form, with non-ASCII bytes left unescaped so UTF-8 names read as text.
    X509_NAME_print_ex(bio, X509_get_subject_name(cert), 0,
                       XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    // The memory buffer is not null-terminated, so its length is passed along.
    const long length = BIO_get_mem_data(bio, &data);
    const QString text = QString::fromUtf8(data, length);
    BIO_free(bio);
    return text;
}

QString problemText(int error) {
    switch (error) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return QStringLiteral("certificado firmado por el propio servidor");
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return QStringLiteral("emitido por una autoridad que el sistema no conoce");
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QStringLiteral("el certificado caducó");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("el certificado aún no es válido");
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral("el certificado es de otro nombre de servidor");
    default:
        return QString::fromUtf8(X509_verify_cert_error_string(error));
    }
}

// The day the certificate ended, when it has; OpenSSL's verification stops at the first
// problem (a self-signed certificate) and would never get to say so.
QString expiryOf(X509* cert) {
    const ASN1_TIME* notAfter = X509_get0_notAfter(cert);
    tm end{};
    // X509_cmp_current_time gives -1 only for an end already past. A result of 0 (error) or 1
    // leaves the day empty.
    if (!notAfter || X509_cmp_current_time(notAfter) >= 0 || ASN1_TIME_to_tm(notAfter, &end) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0.
    const QDateTime utc(QDate(end.tm_year + 1900, end.tm_mon + 1, end.tm_mday),
                        QTime(end.tm_hour, end.tm_min, end.tm_sec), Qt::UTC);
    return utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// Takes the place of OpenSSL's own verification of the server's chain.
int verifyServer(X509_STORE_CTX* store, void* arg) {
    auto* check = static_cast<FtpCertificateCheck*>(arg);
    const bool vouched = X509_verify_cert(store) == 1;
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    if (!leaf)
        return 0;
    FtpCertificateCheck::Seen seen;
    seen.keyFingerprint = keyFingerprint(leaf);
    seen.subject = subjectText(leaf);
    seen.expiredOn = expiryOf(leaf);
    if (!vouched) {
        const int error = X509_STORE_CTX_get_error(store);
        seen.problem = problemText(error);
        // A self-signed certificate that has also expired reads "certificado firmado por el propio
        // servidor; además, el certificado caducó el" followed by the day.
        if (!seen.expiredOn.isEmpty() && error != X509_V_ERR_CERT_HAS_EXPIRED)
            seen.problem += QStringLiteral("; además, el certificado caducó");
        if (!seen.expiredOn.isEmpty())
            seen.problem += QStringLiteral(" el ") + seen.expiredOn;
    }
    // An empty fingerprint is refused without asking judge(). The error code marks the refusal as
    // the application's own.
    if (seen.keyFingerprint.isEmpty() || !check->judge(vouched, seen)) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    // Clearing the error lets the handshake go on even when X509_verify_cert failed but judge()
    // accepted the certificate.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

CURLcode prepareContext(CURL*, void* sslContext, void* arg) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    auto* check = static_cast<FtpCertificateCheck*>(arg);
    // libcurl is told not to verify, so that this check is the only judge; it needs the
    // system's authorities and the host name itself.
    SSL_CTX_set_default_verify_paths(ctx);
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(ctx);
    const QByteArray host = check->hostBytes();
    // set1_ip_asc succeeds only for an address literal. Any other host is checked as a name
    // without partial wildcards, and a name OpenSSL will not take aborts the connection.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) != 1) {
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (X509_VERIFY_PARAM_set1_host(param, host.constData(), size_t(host.size())) != 1)
            return CURLE_SSL_CERTPROBLEM;
    }
    // A refusal must end the handshake before libcurl sends anything over it.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // The check object is passed as the callback argument, so it must live as long as the handle's
    // connections.
    SSL_CTX_set_cert_verify_callback(ctx, &verifyServer, check);
    return CURLE_OK;
}

} // namespace

void FtpCertificateCheck::begin(const QString& host, const QString& trustedKey,
                                bool acceptUnverified) {
    host_ = host.toUtf8();
    trustedKey_ = trustedKey;
    sessionKey_.clear();
    acceptUnverified_ = acceptUnverified;
    first_ = Seen();
    refusal_ = Seen();
}

void FtpCertificateCheck::install(CURL* curl) {
    // Only a libcurl built on OpenSSL hands its context over. Any other keeps its own strict
    // verification, so that nothing goes unchecked: then only authority-vouched servers pass.
    if (curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &prepareContext) != CURLE_OK ||
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this) != CURLE_OK)
        return;
    // Reached only once the hook is in place.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
}

bool FtpCertificateCheck::judge(bool authorityVouches, Seen seen) {
    // A trusted key decides alone, even against an authority-vouched certificate. Without one, an
    // authority's word suffices. Otherwise the first unverified key accepted since begin() becomes
    // the only one accepted, and before that acceptUnverified_ decides.
    const QString& key = seen.keyFingerprint;
    if (!trustedKey_.isEmpty())
        seen.verdict = key == trustedKey_ ? Verdict::Trusted : Verdict::RefusedOtherKey;
    else if (authorityVouches)
        seen.verdict = Verdict::Authority;
    else if (!sessionKey_.isEmpty())
        seen.verdict = key == sessionKey_ ? Verdict::Unverified : Verdict::RefusedOtherKey;
    else
        seen.verdict = acceptUnverified_ ? Verdict::Unverified : Verdict::RefusedUnverified;

    const bool accepted =
        seen.verdict != Verdict::RefusedOtherKey && seen.verdict != Verdict::RefusedUnverified;
    if (accepted && seen.verdict == Verdict::Unverified)
        sessionKey_ = key;
    // first_ keeps the first certificate judged since begin(), and refusal_ keeps the latest one
    // refused.
    if (first_.verdict == Verdict::NotSeen)
        first_ = seen;
    if (!accepted)
        refusal_ = seen;
    return accepted;
}
