/*
 * Holds one FTP session's TLS state around an FtpCertificateCheck. begin() loads the server's
 * trusted key and whether it offered TLS before, then starts the check. install() must follow
 * every curl_easy_reset. noteLogin() copies what the login's handshake showed. explainFailure()
 * turns a refused certificate or a missing TLS into an error number and a Spanish message.
 */
#include "ftp/FtpTlsSession.h"

#include "ftp/FtpErrors.h"
#include "ftp/FtpTrust.h"

#include <curl/curl.h>

void FtpTlsSession::begin(const ServerAddress& server, bool acceptUnverified) {
    info_ = FtpTlsInfo();
    info_.server = server.trustKey();
    info_.trustedKey = FtpTrust::trustedKey(info_.server);
    info_.offeredBefore = FtpTrust::offeredTls(info_.server);
    check_.begin(server.host(), info_.trustedKey, acceptUnverified);
}

void FtpTlsSession::install(CURL* curl) {
    // With TLS required, control and data connections must both be encrypted or the transfer fails
    // with CURLE_USE_SSL_FAILED.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(required_ ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    check_.install(curl);
    // Clears the last refusal, so refusal() afterwards speaks only of this transfer.
    check_.forgetRefusal();
}

// A server with a trusted key, or one seen offering TLS before, is never retried without
// encryption.
bool FtpTlsSession::mayFallBackToPlain() const {
    return info_.trustedKey.isEmpty() && !info_.offeredBefore;
}

// Storing that TLS was offered makes mayFallBackToPlain() false for later sessions with this
// server. encrypted follows required_, not the handshake. An Unverified verdict counts as
// encrypted but not verified.
void FtpTlsSession::noteLogin(bool offered) {
    if (offered)
        FtpTrust::noteTlsOffered(info_.server);
    const FtpCertificateCheck::Seen& seen = check_.first();
    info_.encrypted = required_;
    info_.verified = seen.verdict == FtpCertificateCheck::Verdict::Authority ||
                     seen.verdict == FtpCertificateCheck::Verdict::Trusted;
    info_.keyFingerprint = seen.keyFingerprint;
    info_.subject = seen.subject;
    info_.problem = seen.problem;
    info_.expiredOn = seen.expiredOn;
}

// A certificate refusal takes precedence over curl's code. Any failure other than
// CURLE_USE_SSL_FAILED returns false and leaves code and message untouched for the caller.
bool FtpTlsSession::explainFailure(int curlCode, bool serverOfferedTls, quint32* code,
                                   QString* message) const {
    using Verdict = FtpCertificateCheck::Verdict;
    const FtpCertificateCheck::Seen& refused = check_.refusal();
    const QString& server = info_.server;
    if (refused.verdict == Verdict::RefusedUnverified) {
        *code = FtpErrors::ERROR_INTERNET_INVALID_CA;
        *message = QStringLiteral("El certificado del servidor FTP %1 no está avalado por "
                                  "ninguna autoridad de certificación del sistema (%2). "
                                  "Huella SHA-256 de su clave pública: %3.")
                       .arg(server, refused.problem, refused.keyFingerprint);
        return true;
    }
    if (refused.verdict == Verdict::RefusedOtherKey) {
        *code = FtpErrors::ERROR_INTERNET_SEC_CERT_ERRORS;
        *message = QStringLiteral("El servidor FTP %1 presentó otra clave que la aceptada "
                                  "para él; se rechazó la conexión. Clave aceptada: %2. "
                                  "Clave presentada: %3.")
                       .arg(server, check_.expectedKey(), refused.keyFingerprint);
        return true;
    }
    if (curlCode != CURLE_USE_SSL_FAILED)
        return false;
    *code = FtpErrors::ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    // TLS was offered yet still failed, so the protection of the data connection was refused.
    // Otherwise the server no longer offers TLS, and the warning names the trusted key and any
    // earlier offer.
    if (serverOfferedTls)
        *message = QStringLiteral("El servidor FTP %1 no acepta cifrar la transferencia de "
                                  "datos (PROT P).")
                       .arg(server);
    else
        *message =
            QStringLiteral("El servidor FTP %1 ya no ofrece conexión cifrada; no se le envía la "
                           "contraseña sin cifrar.")
                .arg(server) +
            (info_.trustedKey.isEmpty()
                 ? QString()
                 : QStringLiteral(" Se había aceptado su clave %1.").arg(info_.trustedKey)) +
            (info_.offeredBefore
                 ? QStringLiteral(" En conexiones anteriores ofrecía TLS: alguien entre este "
                                  "equipo y el servidor puede estar quitándolo para leer la "
                                  "contraseña.")
                 : QString());
    return true;
}
