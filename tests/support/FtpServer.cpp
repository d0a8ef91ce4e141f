/*
 * Runs the Python FTP script as a child process, turns the Options into command-line flags, and
 * learns the port from the first line the script prints. start() first stops any earlier run, so
 * it can be called again. stop() and the destructor end the process through stopServerProcess.
 * errorString() keeps the reason the last start failed.
 */
#include "support/FtpServer.h"

#include "support/ServerProcess.h"

#include <QDir>
#include <QFileInfo>

namespace {
// When TARVEX_SOURCE_DIR is set, the script is taken from that tree. Otherwise it is looked for
// beside this source file, by its compile-time path.
QString scriptPath() {
    const QByteArray source = qgetenv("TARVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return QFile::decodeName(source) + QStringLiteral("/tests/support/ftp_server.py");
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("ftp_server.py"));
}
} // namespace

FtpServer::FtpServer(const QString& root) : FtpServer(root, Options()) {}

FtpServer::FtpServer(const QString& root, const Options& options)
    : root_(root), options_(options) {}

FtpServer::~FtpServer() {
    stop();
}

bool FtpServer::start() {
    stop();
    QStringList args = {scriptPath(),
                        QStringLiteral("--user"),
                        user(),
                        QStringLiteral("--password"),
                        password(),
                        QStringLiteral("--root"),
                        QDir(root_).absolutePath()};
    // Only options moved off their defaults (-1, 0, empty) become flags, so a default Options adds
    // nothing beyond user, password and root.
    if (options_.dosList)
        args << QStringLiteral("--dos-list");
    if (options_.noMlsd)
        args << QStringLiteral("--no-mlsd");
    if (options_.dieAfterUpload >= 0)
        args << QStringLiteral("--die-after-upload") << QString::number(options_.dieAfterUpload);
    if (options_.stallListing >= 0)
        args << QStringLiteral("--stall-listing") << QString::number(options_.stallListing);
    if (options_.breakListing >= 0)
        args << QStringLiteral("--break-listing") << QString::number(options_.breakListing);
    if (options_.sizeOffset != 0)
        args << QStringLiteral("--size-offset") << QString::number(options_.sizeOffset);
    if (!options_.xcrc.isEmpty())
        args << QStringLiteral("--xcrc") << options_.xcrc;

    // The server's complaints go to the test's own output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("FTP server did not start: ") + process_.errorString();
        return false;
    }
    // The server prints its port once it listens.
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until a whole first line is in. Each wait
    // gives up after 15 seconds without new output, and the process is then stopped.
    while (!out.contains('\n')) {
        if (!process_.waitForReadyRead(15000)) {
            error_ = QStringLiteral("FTP server gave no port: ") + QString::fromLocal8Bit(out);
            stop();
            return false;
        }
        out += process_.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    bool ok = false;
    // The line must read "PORT n". For example, "PORT 2121" gives port 2121. Any other text, or a
    // number that does not fit a port, leaves ok false or the port 0, and the server is stopped.
    port_ = line.startsWith("PORT ") ? line.mid(5).toUShort(&ok) : 0;
    if (!ok || port_ == 0) {
        error_ = QStringLiteral("FTP server said: ") + QString::fromLocal8Bit(line);
        stop();
        return false;
    }
    return true;
}

void FtpServer::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    stopServerProcess(process_);
}

bool FtpServer::isRunning() const {
    return process_.state() == QProcess::Running;
}

QString FtpServer::address() const {
    return host() + QLatin1Char(':') + QString::number(port_);
}
