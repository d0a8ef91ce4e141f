#pragma once

#include "ftp/FtpCertificateCheck.h"
#include "ftp/FtpListParser.h"
#include "ftp/cDirList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

typedef void CURL;

// A small FTP client: one session with at most one connection to one server, tracking the
// remote folder it works in. Failures never raise or show anything: the operation returns
// false (or -2, an empty text, nullptr) and GetLastErrorMessage() tells why, in the form
// "<operation> error code: <n> Message: <text>", with the error numbers a Windows user
// knows from the Internet functions (12007 name not resolved, 12029 no connection...).
// When the server itself refused (error 12003) the text is the server's reply alone,
// such as "530 Authentication failed.".
//
// The server text of OpenConnection may carry a port ("host:port", "[::1]:2121"); port 21
// otherwise. Transfers run in passive mode (EPSV, then PASV) unless SetModeActive was called
// before OpenConnection.
//
// A server that offers TLS (AUTH TLS) is only ever spoken to over TLS, control and data
// connections alike; one that does not gets plain FTP. Whether its certificate is accepted
// is decided in the handshake, before the login is sent (see FtpCertificateCheck): a key
// trusted for the server (FtpTrust) must match exactly; without one, a certificate the
// system's authorities vouch for is accepted, and any other one only after
// SetAcceptUnverifiedCertificates(true). A server trusted by key that no longer offers TLS
// is refused rather than given the password in the clear.
class cFTP : public QObject {
    Q_OBJECT
public:
    static constexpr int FTP_TRANSFER_TYPE_ASCII = 1;
    static constexpr int FTP_TRANSFER_TYPE_BINARY = 2;
    static constexpr quint32 INTERNET_FLAG_PASSIVE = 0x08000000;

    // The Windows error numbers the last error text carries.
    enum ErrorCode : quint32 {
        ERROR_FILE_NOT_FOUND = 2,
        ERROR_INVALID_HANDLE = 6, // no connection
        ERROR_WRITE_FAULT = 29,
        ERROR_READ_FAULT = 30,
        ERROR_INVALID_PARAMETER = 87,
        ERROR_INTERNET_OUT_OF_HANDLES = 12001,
        ERROR_INTERNET_TIMEOUT = 12002,
        ERROR_INTERNET_EXTENDED_ERROR = 12003,
        ERROR_INTERNET_INTERNAL_ERROR = 12004,
        ERROR_INTERNET_INVALID_URL = 12005,
        ERROR_INTERNET_NAME_NOT_RESOLVED = 12007,
        ERROR_INTERNET_OPERATION_CANCELLED = 12017,
        ERROR_INTERNET_CANNOT_CONNECT = 12029,
        ERROR_INTERNET_CONNECTION_ABORTED = 12030,
        ERROR_INTERNET_CONNECTION_RESET = 12031,
        ERROR_INTERNET_INVALID_CA = 12045,      // unverified certificate, refused
        ERROR_INTERNET_SEC_CERT_ERRORS = 12055, // another key than the trusted one
        ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157,
    };

    // How the session of the last OpenConnection is protected.
    struct TlsInfo {
        bool encrypted = false; // control and data connections run over TLS
        bool verified = false;  // vouched for by the system's authorities, or the trusted key
        QString server;         // "host:port": the name a trusted key is kept under
        QString keyFingerprint; // SHA-256 of the certificate's public key, "AB:CD:..."
        QString trustedKey;     // the key trusted for the server before; empty when none
        QString subject;        // the certificate's subject
        QString problem;        // why no authority of the system vouches for it
    };

    explicit cFTP(QObject* parent = nullptr);
    ~cFTP() override;

    // The entries of the latest listing (an empty list when there was none).
    const cDirList& Directory();
    QString GetLastErrorMessage() const { return lastError_; }

    void CloseConnection();
    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    bool DeleteFTPFile(const QString& sRemote);
    // Logs in for real; false when the server cannot be reached or refuses the login.
    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword);
    // As SimpleFTPPutFile / SimpleFTPGetFile, raising FileTransferProgress after every block.
    bool FTPUploadFile(const QString& sLocal, const QString& sRemote);
    bool FTPDownloadFile(const QString& sLocal, const QString& sRemote);
    // A download lands whole or not at all: a broken one leaves the local file as it was.
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    // The server's own current folder (PWD); empty text on failure.
    QString GetFTPDirectory();
    // Changes the remote folder (relative names, ".." and absolute paths); false when the
    // server refuses, and the folder stays what it was.
    bool SetFTPDirectory(const QString& sDir);
    // The size of a remote file; -1 when there is no such file, -2 on another failure.
    qint64 GetFTPFileSize(const QString& sFile);
    // Lists the current remote folder; nullptr for an empty folder (no error) or a failure.
    const cDirList* GetDirectoryListing(const QString& sFilter);
    void SetTransferASCII() { transferType_ = FTP_TRANSFER_TYPE_ASCII; }
    void SetTransferBinary() { transferType_ = FTP_TRANSFER_TYPE_BINARY; }
    // Take effect at the next OpenConnection.
    void SetModeActive() { connectionFlags_ = 0; }
    void SetModePassive() { connectionFlags_ = INTERNET_FLAG_PASSIVE; }
    // For runs with nobody to ask: a certificate that nothing vouches for still gets an
    // encrypted session (the first key of the session then binds the rest of it).
    void SetAcceptUnverifiedCertificates(bool accept) { acceptUnverified_ = accept; }

    // Beyond the Windows form: the number of the last error, the server's last reply, and
    // whether a login succeeded and was not closed since.
    quint32 GetLastErrorCode() const { return lastErrorCode_; }
    QString GetLastResponse() const { return lastReply_; }
    bool IsConnected() const { return connected_; }
    TlsInfo GetTlsInfo() const { return tlsInfo_; }

signals:
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    struct Reply {
        int code = 0;
        QString text; // every line of the reply, joined by CR LF
    };

    void ReportFTPError(quint32 code, const QString& label, const QString& message = {});
    void reportCurlError(int curlCode, const QString& label);

    bool ensureHandle();
    bool requireConnection(const QString& label);
    bool checkPath(const QString& path, const QString& label);
    void prepare(const QByteArray& urlPath);
    int perform();
    bool runCommands(const QList<QByteArray>& commands, const QString& label);
    int login();
    bool serverOfferedTls() const;
    bool reportTlsError(int curlCode, const QString& label);

    QString absolute(const QString& remote) const;
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;
    QByteArray urlPath(const QString& absPath, bool folder) const;

    enum class ListResult { Ok, Failed, BrokeOff };
    ListResult listFolder(const QString& absDir, QList<FtpListParser::Entry>* entries);
    bool upload(const QString& sLocal, const QString& sRemote, bool progress,
                const QString& openLabel, const QString& writeLabel, const QString& lastWriteLabel);
    bool download(const QString& sLocal, const QString& sRemote, qint64 total, bool progress,
                  const QString& openLabel, const QString& readLabel);

    void onHeaderLine(const QByteArray& line);

    static size_t headerCallback(char* data, size_t size, size_t count, void* self);

    CURL* curl_ = nullptr;
    bool connected_ = false;
    QString host_;
    int port_ = 21;
    QByteArray user_;
    QByteArray password_;
    bool activeMode_ = false;
    bool tls_ = false;
    bool acceptUnverified_ = false;
    FtpCertificateCheck certificateCheck_;
    TlsInfo tlsInfo_;
    bool utf8_ = true;
    bool mlsd_ = false;
    QString currentDir_ = QStringLiteral("/");

    int transferType_ = FTP_TRANSFER_TYPE_ASCII;
    quint32 connectionFlags_ = 0;

    QString lastError_;
    quint32 lastErrorCode_ = 0;
    QString lastReply_;
    QList<Reply> replies_; // the replies of the request under way
    QStringList pendingLines_;
    int lastListCode_ = 0;
    char errorBuffer_[256] = {};

    std::unique_ptr<cDirList> listing_;
};
