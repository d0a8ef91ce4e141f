#pragma once

#include <QProcess>
#include <QString>

// A real FTP server for tests: pyftpdlib under /usr/bin/python3 (tests/support/ftp_server.py)
// on 127.0.0.1 and a free port, with one virtual user whose home folder is `root` (the
// user sees it as "/"). It runs until stop() or the destructor.
//
//   FtpServer server(dir.path());
//   QVERIFY2(server.start(), qPrintable(server.errorString()));
//   cFTP ftp;
//   ftp.OpenConnection(server.address(), server.user(), server.password());
class FtpServer {
public:
    struct Options {
        bool dosList = false;       // LIST answered in the DOS (IIS) format
        bool noMlsd = false;        // neither MLSD nor MLST offered, so clients must use LIST
        qint64 dieAfterUpload = -1; // >= 0: the whole server ends once an upload has
                                    // received more bytes than this (a server gone away)
        int breakListing = -1;      // >= 0: MLSD or LIST sends this many entries, then the
                                    // whole server ends before the listing is complete
        int stallListing = -1;      // >= 0: LIST sends this many entries, then the whole
                                    // server stops answering (it is stopped by stop())
        int sizeOffset = 0;         // SIZE answers the file's size plus this
        QString xcrc;               // "right" or "wrong": XCRC is offered, answering the
                                    // file's CRC-32 or another one
    };

    explicit FtpServer(const QString& root);
    FtpServer(const QString& root, const Options& options);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Starts the server and waits until it accepts connections.
    bool start();
    void stop();
    bool isRunning() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return port_; }
    // "127.0.0.1:PORT": the server text cFTP::OpenConnection and "open" lines take.
    QString address() const;
    QString user() const { return QStringLiteral("tarvex"); }
    QString password() const { return QStringLiteral("Secreto-1"); }
    QString root() const { return root_; }
    QString errorString() const { return error_; }

private:
    QString root_;
    Options options_;
    QProcess process_;
    quint16 port_ = 0;
    QString error_;
};
