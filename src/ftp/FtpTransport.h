#pragma once

#include "ftp/FtpListParser.h"
#include "ftp/FtpTlsSession.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>

typedef void CURL;

namespace FtpStreams {
struct Upload;
struct Download;
} // namespace FtpStreams

// One FTP login over libcurl's easy handle. Each request is a transfer of its own, with its
// own commands and path, on the connection libcurl keeps in the handle's cache; the transport
// keeps the server's replies to the latest request, what the server announced at the login,
// and the encoding of names that follows from it. Requests give libcurl's code (Ok when they
// succeeded); turning a failure into the session's error is the caller's part.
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
    void setServer(const QString& host, int port, const QString& user, const QString& password,
                   bool activeMode);
    FtpTlsSession& tls() { return tls_; }
    const FtpTlsSession& tls() const { return tls_; }
    // Logs in, then reads what the server offers (FEAT), which chooses the listing command
    // and the encoding of names. Over TLS first; only a server that turns AUTH down gets plain
    // FTP, and never one whose key was trusted: that would be a downgrade, not an old server.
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
    // Lists the folder `absDir` (MLSD when the server has it, LIST otherwise); the entries
    // received before a break are kept.
    int list(const QString& absDir, QList<FtpListParser::Entry>* entries);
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
    void readFeatures();
    QByteArray urlPath(const QString& absPath, bool folder) const;
    void onHeaderLine(const QByteArray& line);

    static size_t headerCallback(char* data, size_t size, size_t count, void* self);

    CURL* curl_ = nullptr;
    QString host_;
    int port_ = 21;
    QByteArray user_;
    QByteArray password_;
    bool activeMode_ = false;
    FtpTlsSession tls_;
    bool utf8_ = true;
    bool mlsd_ = false;

    QString lastReply_;
    QList<Reply> replies_; // the replies of the request under way
    QStringList pendingLines_;
    char errorBuffer_[256] = {};
};
