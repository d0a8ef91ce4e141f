/*
 * Prepares and reads back the SSH side of one SFTP login made through libcurl. begin resets the
 * state, loads the kept host key from FtpTrust, and lists the user's key files and the agent. The
 * caller then picks an attempt with setAttempt and calls install before a transfer, which hands
 * libcurl the host key callback and one way to log in. noteLogin copies the first judged host key
 * into info_. explainFailure turns a failed request into an error number and a Spanish text, with
 * host key refusals taking precedence over libcurl's code.
 */
#include "ftp/SftpSession.h"

#include "ftp/FtpErrors.h"
#include "ftp/FtpTrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

namespace {

// The server's words for an SFTP status, as libssh2 gives them, in the operator's language.
QString reasonText(const QString& curlText) {
    // Texts are matched by case-insensitive substring in this order, and the first match wins. A
    // text that matches nothing is returned unchanged, in libcurl's words.
    static const std::pair<const char*, const char*> reasons[] = {
        {"Permission denied", "permiso denegado"},
        {"No such file or directory", "no existe el archivo o la carpeta"},
        {"Operation failed", "la operación falló (¿ya existe?)"},
        {"Failure", "la operación falló"},
        {"Quota exceeded", "se superó la cuota de disco"},
        {"No space on filesystem", "no queda espacio en el disco del servidor"},
    };
    for (const auto& [english, spanish] : reasons)
        if (curlText.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(spanish);
    return curlText;
}

} // namespace

void SftpSession::begin(const ServerAddress& server, const QString& user, bool hasPassword,
                        bool acceptNewKey) {
    info_ = FtpTlsInfo();
    info_.ssh = true;
    // The trust key is both the name the host key is kept under and the server name shown in every
    // message below.
    info_.server = server.trustKey();
    info_.trustedKey = FtpTrust::trustedHostKey(info_.server);
    // acceptNewKey decides whether an unknown host key is taken on first use or refused.
    check_.begin(info_.server, info_.trustedKey, acceptNewKey);
    user_ = user;
    password_ = hasPassword;
    keyFiles_.clear();
    agent_ = false;
    attempt_ = 0;
    // With a password, no key files are listed and agent_ stays false, so attempts() is 1.
    if (password_)
        return;
    const QDir ssh(QDir::homePath() + QStringLiteral("/.ssh"));
    // The files are probed in a fixed order, and only those that exist as regular files become
    // attempts.
    for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"})
        if (QFileInfo(ssh.filePath(QString::fromLatin1(name))).isFile())
            keyFiles_ << ssh.filePath(QString::fromLatin1(name));
    // The agent counts as an attempt only when SSH_AUTH_SOCK is set and not empty.
    agent_ = !qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK");
}

void SftpSession::install(CURL* curl) {
    check_.install(curl);
    check_.forgetRefusal();
    if (password_) {
        // Both password and keyboard-interactive methods are allowed, so servers that accept only
        // one of them can still take the login.
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES,
                         long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        return;
    }
    // Attempts below keyFiles_.size() use a key file, and any later index uses the agent. For
    // example, with two keys and an agent, attempts 0 and 1 try the keys and attempt 2 tries the
    // agent.
    if (attempt_ < keyFiles_.size()) {
        const QString key = keyFiles_.at(attempt_);
        keyFile_ = QFile::encodeName(key);
        // libssh2 derives the public half from the private key when no .pub is beside it.
        const QString pub = key + QStringLiteral(".pub");
        publicKeyFile_ = QFileInfo(pub).isFile() ? QFile::encodeName(pub) : QByteArray("");
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, long(CURLSSH_AUTH_PUBLICKEY));
        curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, keyFile_.constData());
        curl_easy_setopt(curl, CURLOPT_SSH_PUBLIC_KEYFILE, publicKeyFile_.constData());
        return;
    }
    // Without an agent, this allows no method at all, so such an attempt cannot log in.
    curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, long(agent_ ? CURLSSH_AUTH_AGENT : 0));
}

void SftpSession::noteLogin() {
    // first() is the first key judged in this login, not the last one.
    const SshHostKeyCheck::Seen& seen = check_.first();
    // Only an accepted key marks the session encrypted, and verified is set to the same value, so
    // a key taken on first use also counts as verified.
    info_.encrypted = seen.verdict == SshHostKeyCheck::Verdict::Trusted ||
                      seen.verdict == SshHostKeyCheck::Verdict::FirstUse;
    info_.verified = info_.encrypted;
    info_.firstUse = seen.verdict == SshHostKeyCheck::Verdict::FirstUse;
    info_.keyFingerprint = seen.keyFingerprint;
    info_.subject = seen.keyType;
}

// Describes what was offered to the server, for the text of a denied login.
QString SftpSession::methodsTried() const {
    if (password_)
        return QStringLiteral("usuario o contraseña incorrectos");
    QStringList tried;
    for (const QString& key : keyFiles_)
        tried << QDir::toNativeSeparators(key);
    if (agent_)
        tried << QStringLiteral("el agente SSH");
    if (tried.isEmpty())
        return QStringLiteral("no se indicó contraseña y el usuario no tiene claves SSH "
                              "(~/.ssh/id_ed25519, id_ecdsa, id_rsa) ni agente SSH");
    return QStringLiteral("no aceptó ninguna clave SSH del usuario (") +
           tried.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool SftpSession::explainFailure(int curlCode, const QString& curlText, quint32* code,
                                 QString* message) const {
    using Verdict = SshHostKeyCheck::Verdict;
    const SshHostKeyCheck::Seen& refused = check_.refusal();
    const QString& server = info_.server;
    // A host key refusal is checked before curlCode. Its two error numbers are the two that
    // FtpTrustQuestion::concerns accepts: INVALID_CA for an unknown key and SEC_CERT_ERRORS for a
    // different key.
    if (refused.verdict == Verdict::RefusedUnknown) {
        *code = FtpErrors::ERROR_INTERNET_INVALID_CA;
        *message = QStringLiteral("El servidor SFTP %1 es desconocido: no se aceptó aún su "
                                  "clave de servidor (%2). Huella SHA-256: %3.")
                       .arg(server, refused.keyType, refused.keyFingerprint);
        return true;
    }
    if (refused.verdict == Verdict::RefusedOtherKey) {
        *code = FtpErrors::ERROR_INTERNET_SEC_CERT_ERRORS;
        *message = QStringLiteral("El servidor SFTP %1 presentó otra clave de servidor que la "
                                  "aceptada para él; se rechazó la conexión. Clave aceptada: "
                                  "%2. Clave presentada (%3): %4.")
                       .arg(server, check_.expectedKey(), refused.keyType, refused.keyFingerprint);
        return true;
    }
    switch (curlCode) {
    case CURLE_LOGIN_DENIED:
        *code = FtpErrors::ERROR_INTERNET_LOGIN_FAILURE;
        *message = QStringLiteral("El servidor SFTP %1 rechazó el inicio de sesión de %2: %3.")
                       .arg(server, user_, methodsTried());
        return true;
    case CURLE_COULDNT_CONNECT:
        *code = FtpErrors::ERROR_INTERNET_CANNOT_CONNECT;
        *message = QStringLiteral("No se puede establecer una conexión con el servidor SFTP %1: "
                                  "rechazó la conexión o no está en marcha.")
                       .arg(server);
        return true;
    case CURLE_COULDNT_RESOLVE_HOST:
        *code = FtpErrors::ERROR_INTERNET_NAME_NOT_RESOLVED;
        *message =
            QStringLiteral("No se encuentra el servidor SFTP %1: el nombre no existe.").arg(server);
        return true;
    // Other SSH failures map to SECURITY_CHANNEL_ERROR, which no trust question settles.
    case CURLE_SSH:
    case CURLE_PEER_FAILED_VERIFICATION:
        *code = FtpErrors::ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
        *message = QStringLiteral("Falló la conexión SSH con el servidor SFTP %1: %2")
                       .arg(server, curlText);
        return true;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
        *code = curlCode == CURLE_REMOTE_FILE_NOT_FOUND ? FtpErrors::ERROR_FILE_NOT_FOUND
                                                        : FtpErrors::ERROR_ACCESS_DENIED;
        *message = QStringLiteral("El servidor SFTP %1 no lo permite: %2.")
                       .arg(server, reasonText(curlText));
        return true;
    // Returning false leaves the caller's general mapping of curlCode in place.
    default:
        return false;
    }
}
