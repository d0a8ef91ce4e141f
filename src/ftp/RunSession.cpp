#include "ftp/RunSession.h"

#include "ftp/FtpTrustQuestion.h"

namespace {

// A server that changes its key at every login would otherwise ask for ever.
constexpr int kMostQuestions = 3;

// The operator did not trust the server: said with the session's own reason.
QString notTrusted(const cFTP& ftp) {
    const cFTP::TlsInfo tls = ftp.GetTlsInfo();
    const QString reason = ftp.GetLastErrorMessage().section(QStringLiteral(" Message: "), -1);
    return QStringLiteral("No se confió en el servidor %1 %2, y no se le envió el usuario ni la "
                          "contraseña. %3")
        .arg(tls.ssh ? QStringLiteral("SFTP") : QStringLiteral("FTP"), tls.server, reason);
}

} // namespace

namespace RunSession {

bool open(cFTP& ftp, const ServerAddress& server, const QString& user, const QString& password,
          TrustPolicy trust, QString* why) {
    // Passive, as every session of the program: a server's data connection to this machine
    // would have to cross its firewall, and a TLS server may not make one at all.
    ftp.SetModePassive();
    // With nobody to ask, an unverified certificate still gets an encrypted session and a new
    // SSH host key is trusted on first use; a window asks first.
    ftp.SetAcceptUnverifiedCertificates(trust == TrustPolicy::Unattended);
    for (int questions = 0;; ++questions) {
        if (ftp.OpenConnection(server, user, password)) {
            why->clear();
            return true;
        }
        *why = ftp.GetLastErrorMessage();
        const quint32 error = ftp.GetLastErrorCode();
        if (trust == TrustPolicy::Unattended || !FtpTrustQuestion::concerns(error) ||
            questions == kMostQuestions)
            return false;
        if (!FtpTrustQuestion::ask(error, ftp.GetTlsInfo())) {
            *why = notTrusted(ftp);
            return false;
        }
    }
}

} // namespace RunSession
