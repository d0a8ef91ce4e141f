#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real FTP server that requires TLS for tests: vsftpd on 127.0.0.1 and a free port, with
// explicit FTP over TLS required for the login and for every data connection. Its key and
// certificate are made when it starts, and it serves one throwaway local account (added
// when it starts, removed by the destructor) whose home folder is the client's "/".
//
// It needs root (for the account and the server itself) and the Debian package vsftpd;
// unavailable() says what is missing, for QSKIP.
class VsftpdServer {
public:
    enum class Certificate {
        SelfSigned,
        FromTestAuthority, // for IP address 127.0.0.1, signed by authorityFile()
        Expired,           // self-signed, valid only from 01/01/2020 to 02/01/2020 (UTC)
    };

    VsftpdServer();
    ~VsftpdServer();
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    static QString unavailable();

    // Starts the server and waits until it greets; false with errorString() otherwise.
    bool start(Certificate certificate = Certificate::SelfSigned);
    // The same server on the same port with a new key and certificate.
    bool restartWithNewKey();
    void stop();

    quint16 port() const { return port_; }
    // "127.0.0.1:PORT", as cFTP::OpenConnection and the panel take it.
    QString address() const;
    QString user() const { return user_; }
    QString password() const { return QStringLiteral("Clave-TLS-4821"); }
    QString root() const { return home_.path(); }
    // SHA-256 of the certificate's public key, "AB:CD:...".
    QString keyFingerprint() const { return keyFingerprint_; }
    // The certificate of the authority behind Certificate::FromTestAuthority.
    QString authorityFile() const;
    // Gives everything the test put in root() to the account, as if it had made it.
    bool handOver();
    // What the server logged of the FTP commands it received.
    QByteArray protocolLog() const;
    QString errorString() const { return error_; }

private:
    bool addAccount();
    bool makeCertificate();
    bool makeExpired(const QString& key, const QString& cert);
    bool writeConfig();
    bool launch();

    QTemporaryDir files_;
    QTemporaryDir home_;
    QProcess process_;
    Certificate certificate_ = Certificate::SelfSigned;
    QString user_;
    bool accountAdded_ = false;
    quint16 port_ = 0;
    QString keyFingerprint_;
    QString error_;
};
