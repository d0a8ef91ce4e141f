#pragma once

#include "ftp/FtpListParser.h"
#include "ftp/FtpTlsSession.h"
#include "ftp/ServerAddress.h"
#include "ftp/SftpSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>

typedef void CURL;
typedef void CURLM;

namespace FtpStreams {
struct Upload;
struct Download;
} // namespace FtpStreams

// One FTP or SFTP login over libcurl's easy handle. Each request is a transfer of its own, with its
// own commands and path, on the connection libcurl keeps in the handle's cache; the transport
// keeps the server's replies to the latest request, what the server announced at the login,
// and the encoding of names that follows from it. Requests give libcurl's code (Ok when they
// succeeded); turning a failure into the session's error is the caller's part.
//
// SFTP (libcurl over libssh2) takes the same requests: the commands that change the server
// (rename, delete, folders) are said once here in both tongues, listings come in the form of
// "ls -l", names are always UTF-8, and there is no transfer type.
class FtpTransport {
public:
    static constexpr int Ok = 0; // CURLE_OK

    struct Reply {
        int code = 0;
        QString text; // every line of the reply, joined by CR LF
    };

    FtpTransport() = default;
    ~FtpTransport();
    FtpTransport(const FtpTransport&) = delete;
    FtpTransport& operator=(const FtpTransport&) = delete;

    // A handle from libcurl when there is none yet; false when libcurl gives none.
    bool ensureHandle();
    bool hasHandle() const { return curl_ != nullptr; }
    // Drops the handle, and with it the connection in its cache: nothing else closes it.
    void dropHandle();

    // Where the next login goes. Names travel as UTF-8 until the server says otherwise.
    void setServer(const ServerAddress& server, const QString& user, const QString& password,
                   bool activeMode);
    bool isSftp() const { return sftp_; }
    FtpTlsSession& tls() { return tls_; }
    const FtpTlsSession& tls() const { return tls_; }
    SftpSession& ssh() { return ssh_; }
    // How the login is protected, TLS or SSH alike.
    const FtpTlsInfo& security() const { return sftp_ ? ssh_.info() : tls_.info(); }
    // For a request that failed with libcurl's `curlCode`: the error number and text when TLS
    // or SSH can say why; false when the general mapping must do.
    bool explainFailure(int curlCode, quint32* code, QString* message) const;
    // Logs in, then reads what the server offers (FEAT), which chooses the listing command
    // and the encoding of names. Over TLS first; only a server that turns AUTH down gets plain
    // FTP, and never one whose key was trusted or that offered TLS before: that would be a
    // downgrade, not an old server.
    int login();
    // The folder the login landed in, as the server named it; empty when it did not say.
    QString entryPath() const;

    // Names as the server takes them: UTF-8 when it announced UTF8 (RFC 2640), otherwise
    // the ANSI code page, as a Windows client would send them.
    bool utf8() const { return utf8_; }
    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

    // Sends `commands` on the control connection, with no transfer.
    int runCommands(const QList<QByteArray>& commands);
    // The commands that change the server, on absolute paths.
    int rename(const QString& fromAbs, const QString& toAbs);
    int removeFile(const QString& absPath);
    int makeDir(const QString& absPath);
    int removeDir(const QString& absPath);
    // SFTP: the bytes the server's file system holding `absPath` still has for its users
    // (OpenSSH's statvfs); -1 when the server does not say.
    qint64 freeSpace(const QString& absPath);
    // Whether the request failed because its path does not exist.
    bool failedAsMissing(int curlCode) const;
    // Lists the folder `absDir` (MLSD when the server has it, LIST otherwise); the entries
    // received before a break are kept. With `hidden`, a server that only has LIST is asked
    // for the entries whose names start with a dot too ("LIST -a"), unless it refused that
    // once in this login.
    int list(const QString& absDir, QList<FtpListParser::Entry>* entries, bool hidden = false);
    // Stores the upload's file as `absPath`, in ASCII or binary as the upload says.
    int upload(const QString& absPath, FtpStreams::Upload* upload);
    // Retrieves `absPath` into the download's file.
    int download(const QString& absPath, bool ascii, FtpStreams::Download* download);

    // About the latest request:
    const QList<Reply>& replies() const { return replies_; }
    // The server's code for it (libcurl's, else that of its last reply); 0 for none.
    long replyCode() const;
    // libcurl's own words on its failure; empty when it had none.
    QString curlError() const;
    qint64 uploadedBytes() const;
    // The server accepted AUTH TLS.
    bool serverOfferedTls() const;
    // The server opened the data transfer (125 or 150) before it failed.
    bool dataTransferStarted() const;

    // The latest reply of any request.
    QString lastReply() const { return lastReply_; }

private:
    void prepare(const QByteArray& urlPath);
    int perform();
    int loginOnce();
    int sftpLogin();
    int pathCommand(const char* ftpVerb, const char* sftpVerb, const QString& absPath);
    QByteArray sftpArgument(const QString& absPath) const;
    void readFeatures();
    QByteArray urlPath(const QString& absPath, bool folder) const;
    void onHeaderLine(const QByteArray& line);

    static size_t headerCallback(char* data, size_t size, size_t count, void* self);

    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr; // keeps the login's connection between requests
    ServerAddress server_;
    QByteArray user_;
    QByteArray password_;
    bool activeMode_ = false;
    bool sftp_ = false;
    FtpTlsSession tls_;
    SftpSession ssh_;
    bool utf8_ = true;
    bool mlsd_ = false;
    bool listAllRefused_ = false;

    QString lastReply_;
    QList<Reply> replies_; // the replies of the request under way
    QStringList pendingLines_;
    char errorBuffer_[256] = {};
    bool stalled_ = false; // the request under way moved nothing for too long
};
