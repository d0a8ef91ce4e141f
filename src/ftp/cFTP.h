#pragma once

#include "ftp/FtpErrors.h"
#include "ftp/FtpListParser.h"
#include "ftp/FtpTlsSession.h"
#include "ftp/FtpTransport.h"
#include "ftp/ServerAddress.h"
#include "ftp/cDirList.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// A small FTP client: one session with at most one connection to one server, tracking the
// remote folder it works in. Failures never raise or show anything: the operation returns
// false (or -2, an empty text, nullptr) and GetLastErrorMessage() tells why, in the form
// "<operation> error code: <n> Message: <text>", with the error numbers a Windows user
// knows from the Internet functions (12007 name not resolved, 12029 no connection...).
// When the server itself refused (error 12003) the text is the server's reply alone,
// such as "530 Authentication failed.".
//
// The server of OpenConnection is read as ServerAddress reads it ("host", "host:port",
// "[::1]:2121"; port 21 otherwise). Written "sftp://host" or "sftp://host:port" it names an SFTP
// server (port 22 unless given): the same operations then run over SSH (see SftpSession), with
// the server's host key trusted on first use where SetAcceptUnverifiedCertificates(true) allows
// it, and the login by password or, with an empty password, by the user's own SSH keys. Transfers
// run in passive mode (EPSV, then PASV) unless SetModeActive was called before OpenConnection.
// How a run opens its session, and what it does about a server no one trusted yet, is
// RunSession's.
//
// A server that offers TLS (AUTH TLS) is only ever spoken to over TLS, control and data
// connections alike; one that does not gets plain FTP. Whether its certificate is accepted
// is decided in the handshake, before the login is sent (see FtpCertificateCheck): a key
// trusted for the server (FtpTrust) must match exactly; without one, a certificate the
// system's authorities vouch for is accepted, and any other one only after
// SetAcceptUnverifiedCertificates(true). A server trusted by key that no longer offers TLS
// is refused rather than given the password in the clear.
//
// The session is made of FtpTransport (the requests over libcurl), FtpErrors (the numbers
// and their texts) and FtpTlsSession (TLS and the server's certificate).
class cFTP : public QObject {
    Q_OBJECT
public:
    static constexpr int FTP_TRANSFER_TYPE_ASCII = 1;
    static constexpr int FTP_TRANSFER_TYPE_BINARY = 2;
    static constexpr quint32 INTERNET_FLAG_PASSIVE = 0x08000000;

    // The Windows error numbers the last error text carries (FtpErrors).
    using ErrorCode = FtpErrors::Code;
    using enum FtpErrors::Code;

    // How the session of the last OpenConnection is protected.
    using TlsInfo = FtpTlsInfo;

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
    bool OpenConnection(const ServerAddress& server, const QString& sUser,
                        const QString& sPassword);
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
    // Beyond the Windows form: whether listings include the names that start with a dot where
    // the server hides them unless asked (a walk of a copied folder wants every file).
    void SetListHidden(bool hidden) { listHidden_ = hidden; }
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
    QString GetLastResponse() const { return transport_.lastReply(); }
    bool IsConnected() const { return connected_; }
    bool IsSftp() const { return transport_.isSftp(); }
    TlsInfo GetTlsInfo() const { return transport_.security(); }
    // For the check of an upload (FtpUploadCheck): sends `commands`, each "%1" in them
    // standing for the remote file's absolute name as the server takes it; one that starts
    // with "*" may be refused without failing. `replies` gets the server's replies to them.
    bool QueryFTPFile(const QString& sRemote, const QList<QByteArray>& commands,
                      QList<FtpTransport::Reply>* replies);

signals:
    void FileTransferProgress(qint64 lCurrentBytes, qint64 lTotalBytes);

private:
    void ReportFTPError(quint32 code, const QString& label, const QString& message = {});
    void reportCurlError(int curlCode, const QString& label);

    bool ensureHandle();
    bool requireConnection(const QString& label);
    bool checkPath(const QString& path, const QString& label);
    bool readyFor(const QString& path, const QString& label);
    bool runCommands(const QList<QByteArray>& commands, const QString& label);
    bool succeeded(int curlCode, const QString& label);
    bool commandOn(int (FtpTransport::*command)(const QString&), const QString& path,
                   const QString& label);
    bool enterSftpFolder(const QString& sDir, const QString& label);
    bool takeFolderFromReply(const QString& label);
    QString absolute(const QString& remote) const;

    enum class ListResult { Ok, Failed, BrokeOff };
    ListResult listFolder(const QString& absDir, QList<FtpListParser::Entry>* entries,
                          int* curlCode);
    bool upload(const QString& sLocal, const QString& sRemote, bool progress,
                const QString& openLabel, const QString& writeLabel, const QString& lastWriteLabel);
    void reportFullDisk(int curlCode, const QString& remote, qint64 total, const QString& label);
    bool download(const QString& sLocal, const QString& sRemote, qint64 total, bool progress,
                  const QString& openLabel, const QString& readLabel);

    FtpTransport transport_;
    bool connected_ = false;
    bool acceptUnverified_ = false;
    bool listHidden_ = false;
    QString currentDir_ = QStringLiteral("/");

    int transferType_ = FTP_TRANSFER_TYPE_ASCII;
    quint32 connectionFlags_ = 0;

    QString lastError_;
    quint32 lastErrorCode_ = 0;

    std::unique_ptr<cDirList> listing_;
};
