#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real SFTP server for tests: OpenSSH's sshd on 127.0.0.1 and a free port, with a host key
// and an sshd_config of its own (never the machine's), serving SFTP to one throwaway local
// account (added when it starts, removed by the destructor) that logs in by password or by
// the keys given to authorize().
//
// It needs root (for the account and the server itself) and the Debian package
// openssh-server; unavailable() says what is missing, for QSKIP.
class SshServer {
public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    static QString unavailable();

    // Starts the server and waits until it greets; false with errorString() otherwise.
    bool start();
    // The same server on the same port with a new host key.
    bool restartWithNewKey();
    void stop();

    quint16 port() const { return port_; }
    // "sftp://127.0.0.1:PORT", as cFTP::OpenConnection and the panel take it.
    QString address() const;
    // "127.0.0.1:PORT", the name its host key is kept under.
    QString keyName() const;
    QString user() const { return user_; }
    QString password() const { return QStringLiteral("Clave-SSH-7316"); }
    // The account's home folder, where the login lands.
    QString root() const { return home_.path(); }
    // "SHA256:...", as ssh-keygen -l shows the host key.
    QString hostKeyFingerprint() const { return fingerprint_; }
    // Lets the account log in with the public key in `publicKeyFile`.
    bool authorize(const QString& publicKeyFile);
    // Gives everything the test put in root() to the account, as if it had made it.
    bool handOver();
    QString errorString() const { return error_; }

private:
    bool addAccount();
    bool makeHostKey();
    bool writeConfig();
    bool launch();

    QTemporaryDir files_;
    QTemporaryDir home_;
    QProcess process_;
    QString user_;
    bool accountAdded_ = false;
    quint16 port_ = 0;
    QString fingerprint_;
    QString error_;
};

// Makes an SSH key pair without a passphrase at `privateKeyFile` (and ".pub" beside it).
bool makeSshKey(const QString& privateKeyFile, const QString& type, QString* error);
