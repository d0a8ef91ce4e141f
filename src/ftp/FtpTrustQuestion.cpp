/*
 * Puts a login that was refused for its key to the operator, and keeps the key when the answer is
 * yes. ask first drops any error that concerns does not accept, then picks the SFTP or FTP wording
 * by tls.ssh. Within each wording, ERROR_INTERNET_INVALID_CA means no key is trusted yet, and the
 * other accepted error means a different key was presented. Only after a yes is the presented
 * fingerprint written to FtpTrust under tls.server, as a host key or as a certificate key.
 */
#include "ftp/FtpTrustQuestion.h"

#include "ftp/FtpErrors.h"
#include "ftp/FtpTrust.h"
#include "util/Operator.h"

namespace {

// Trusting an unchecked key is never what Enter does.
bool yes(const QString& question, const QString& title, Operator::Icon icon) {
    // Only an explicit Yes counts; any other answer gives false, so a dismissed question trusts
    // nothing.
    return Operator::messageFromAnyThread(question, title, icon,
                                          Operator::Buttons::YesNoDefaultNo) == Operator::Yes;
}

// As reached from ask, the error is either ERROR_INTERNET_INVALID_CA, which asks about a first key
// under a Warning icon, or ERROR_INTERNET_SEC_CERT_ERRORS, which asks to replace the trusted key
// under a Critical icon and shows both fingerprints.
bool askAboutCertificate(quint32 error, const FtpTlsInfo& tls) {
    const QString title = QStringLiteral("Certificado del servidor FTP");
    if (error == FtpErrors::ERROR_INTERNET_INVALID_CA)
        return yes(
            QStringLiteral(
                "El servidor FTP %1 cifra la conexión, pero ninguna autoridad de certificación "
                "del sistema avala su certificado (%2).\n\nCertificado: %3\nHuella SHA-256 de "
                "su clave pública:\n%4\n\nCompruebe la huella con el administrador del "
                "servidor. ¿Confía en este servidor? Si responde Sí, se guardará su clave, y las "
                "conexiones siguientes a %1, desde aquí y desde las copias programadas, solo "
                "aceptarán esa misma clave.")
                .arg(tls.server, tls.problem, tls.subject, tls.keyFingerprint),
            title, Operator::Icon::Warning);
    // Refused; only the operator, told what is at stake, may put the new key in place of the
    // old one. Scheduled runs never do.
    return yes(QStringLiteral(
                   "No se pudo conectar: el servidor FTP %1 presentó otra clave que la aceptada "
                   "para él. Puede que otro equipo se esté haciendo pasar por el servidor.\n\n"
                   "Clave aceptada (SHA-256):\n%2\nClave presentada (SHA-256):\n%3\n\n"
                   "Responda Sí solo si el administrador del servidor le confirma que cambió el "
                   "certificado y que su nueva huella es la presentada. ¿Acepta la nueva clave en "
                   "lugar de la anterior?")
                   .arg(tls.server, tls.trustedKey, tls.keyFingerprint),
               title, Operator::Icon::Critical);
}

// This is the same split as for certificates, but for SSH tls.subject holds the key type, shown
// next to the fingerprint.
bool askAboutHostKey(quint32 error, const FtpTlsInfo& tls) {
    const QString title = QStringLiteral("Clave del servidor SFTP");
    if (error == FtpErrors::ERROR_INTERNET_INVALID_CA)
        return yes(
            QStringLiteral("Es la primera conexión con el servidor SFTP %1: aún no se conoce su "
                           "clave de servidor.\n\nTipo de clave: %2\nHuella SHA-256:\n%3\n\n"
                           "Compruebe la huella con el administrador del servidor (ssh-keygen "
                           "-l -f en el servidor). ¿Confía en este servidor? Si responde Sí, se "
                           "guardará su clave, y las conexiones siguientes a %1, desde aquí y "
                           "desde las copias programadas, solo aceptarán esa misma clave.")
                .arg(tls.server, tls.subject, tls.keyFingerprint),
            title, Operator::Icon::Warning);
    // The replacement question shows the kept key, then the presented key's type and fingerprint,
    // so the operator can compare them with what the administrator reports.
    return yes(
        QStringLiteral("No se pudo conectar: el servidor SFTP %1 presentó otra clave de "
                       "servidor que la aceptada para él. Puede que otro equipo se esté "
                       "haciendo pasar por el servidor.\n\nClave aceptada:\n%2\nClave "
                       "presentada (%3):\n%4\n\nResponda Sí solo si el administrador del "
                       "servidor le confirma que cambió la clave y que su nueva huella es la "
                       "presentada. ¿Acepta la nueva clave en lugar de la anterior?")
            .arg(tls.server, tls.trustedKey, tls.subject, tls.keyFingerprint),
        title, Operator::Icon::Critical);
}

} // namespace

namespace FtpTrustQuestion {

// These are the only two refusals a question can settle. Any other error, such as a wrong password
// or a failed connection, returns false here, and RunSession::open stops with the session's own
// reason.
bool concerns(quint32 error) {
    return error == FtpErrors::ERROR_INTERNET_INVALID_CA ||
           error == FtpErrors::ERROR_INTERNET_SEC_CERT_ERRORS;
}

// Returns false without asking when the error is not one of the two, so a caller may pass any
// error.
bool ask(quint32 error, const FtpTlsInfo& tls) {
    if (!concerns(error))
        return false;
    // SSH servers go through trustHostKey and FTP servers through trust, so a host key and a
    // certificate key are never written through the same call.
    if (tls.ssh) {
        if (!askAboutHostKey(error, tls))
            return false;
        // The key is stored before true is returned, so the retried login in RunSession::open
        // finds it trusted and accepts only this fingerprint.
        FtpTrust::trustHostKey(tls.server, tls.keyFingerprint);
        return true;
    }
    if (!askAboutCertificate(error, tls))
        return false;
    // The stored fingerprint is the one shown in the question, so the retried login succeeds only
    // if the server presents that same key again.
    FtpTrust::trust(tls.server, tls.keyFingerprint);
    return true;
}

} // namespace FtpTrustQuestion
