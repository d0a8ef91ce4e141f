#pragma once

#include "ftp/FtpTlsSession.h"
#include "ftp/ServerAddress.h"
#include "ftp/SshHostKeyCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef void CURL;

// The SSH side of one SFTP session: the server's host key (SshHostKeyCheck, against the key
// kept for the server in FtpTrust), the ways to log in, what the login showed, and the error
// of a request that SSH turned down, in Spanish and with its reason.
//
// The login takes the password when there is one. Without one it takes the user's own keys,
// ~/.ssh/id_ed25519, id_ecdsa and id_rsa in that order, then the SSH agent when one runs
// (SSH_AUTH_SOCK): one attempt each, until the server takes one.
class SftpSession {
public:
    // A new login to `server` as `user`: forgets what the last one showed.
    void begin(const ServerAddress& server, const QString& user, bool hasPassword,
               bool acceptNewKey);
    // How many ways to log in there are; 0 when there is neither a password nor a key.
    int attempts() const { return int(keyFiles_.size()) + (agent_ ? 1 : 0) + (password_ ? 1 : 0); }
    // Which way the next requests log in (0 .. attempts() - 1).
    void setAttempt(int attempt) { attempt_ = attempt; }
    // Puts the host key check and the way to log in into the next transfer of `curl`.
    void install(CURL* curl);
    // Takes in what the login's key exchange showed, once the login is over.
    void noteLogin();
    // The same form as a TLS session's, so that the panel and the runs read one kind.
    const FtpTlsInfo& info() const { return info_; }

    // For a request that failed with libcurl's `curlCode` (`curlText`: libcurl's own words):
    // the error number and a Spanish text with the reason; false when there is nothing
    // better to say than the general mapping.
    bool explainFailure(int curlCode, const QString& curlText, quint32* code,
                        QString* message) const;

private:
    QString methodsTried() const;

    SshHostKeyCheck check_;
    FtpTlsInfo info_;
    QString user_;
    bool password_ = false;
    bool agent_ = false;
    QStringList keyFiles_;
    QByteArray keyFile_;
    QByteArray publicKeyFile_;
    int attempt_ = 0;
};
