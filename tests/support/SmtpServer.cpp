/*
 * Runs the Python SMTP script as a child process pointed at a temporary folder. messages() reads
 * numbered n.eml and n.json files, and authAttempts() reads auth.log, from that folder at any
 * time. start() passes the Options as flags and reads the port from the first printed line. The
 * destructor stops the process, and the folder goes with its QTemporaryDir.
 */
#include "support/SmtpServer.h"

#include "support/ServerProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString scriptPath() {
    const QString source = qEnvironmentVariable("TARVEX_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/tests/support/smtp_server.py");
    // Without TARVEX_SOURCE_DIR, the script is looked for beside this source file's compile-time
    // path.
    return QFileInfo(QStringLiteral(__FILE__)).path() + QStringLiteral("/smtp_server.py");
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The header block, with folded lines joined.
QList<QByteArray> headerLines(const QByteArray& raw) {
    // Only the text before the first blank line (CR LF CR LF) is header; a message without one is
    // all header.
    const qsizetype end = raw.indexOf("\r\n\r\n");
    const QByteArray block = end < 0 ? raw : raw.left(end);
    QList<QByteArray> lines;
    for (const QByteArray& line : block.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        // A line starting with a space or tab continues the previous header with its leading white
        // space kept. For example, "Subject: a" followed by " b" becomes "Subject: a b".
        if (!lines.isEmpty() && !l.isEmpty() && (l[0] == ' ' || l[0] == '\t'))
            lines.last() += l;
        else
            lines << l;
    }
    return lines;
}

} // namespace

QByteArray SmtpServer::Message::header(const QByteArray& name) const {
    for (const QByteArray& line : headerLines(raw)) {
        const qsizetype colon = line.indexOf(':');
        // The first line whose trimmed name matches without case wins. A line with no colon, or
        // one starting with it, never matches.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray SmtpServer::Message::body() const {
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // The body starts after the four separator bytes; a message with no blank line has an empty
    // body.
    return end < 0 ? QByteArray() : raw.mid(end + 4);
}

SmtpServer::SmtpServer() : SmtpServer(Options()) {}

SmtpServer::SmtpServer(Options options) : options_(std::move(options)) {}

SmtpServer::~SmtpServer() {
    stop();
}

bool SmtpServer::start(QString* error) {
    QStringList args{scriptPath(), QStringLiteral("--dir"), folder_.path()};
    if (options_.offerAuth)
        args << QStringLiteral("--user") << options_.user << QStringLiteral("--password")
             << options_.password;
    else
        args << QStringLiteral("--no-auth");
    for (const QString& r : options_.rejectRecipients)
        args << QStringLiteral("--reject") << r;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted(10000)) {
        if (error)
            *error = process_.errorString();
        return false;
    }
    QByteArray line;
    // Output is gathered until it ends in a newline, each wait allowed 20 seconds; on timeout the
    // process is stopped.
    while (!line.endsWith('\n')) {
        if (!process_.waitForReadyRead(20000)) {
            if (error)
                *error = QStringLiteral("the SMTP server did not start");
            stop();
            return false;
        }
        line += process_.readAll();
    }
    const QList<QByteArray> parts = line.trimmed().split(' ');
    // Only exactly two words, "PORT n", are accepted. For example, "PORT 2525" gives 2525.
    // Anything else leaves port 0 and puts the line in *error.
    port_ = parts.size() == 2 && parts[0] == "PORT" ? quint16(parts[1].toUInt()) : 0;
    if (port_ == 0 && error)
        *error = QString::fromLocal8Bit(line);
    return port_ != 0;
}

void SmtpServer::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    stopServerProcess(process_);
}

QList<SmtpServer::Message> SmtpServer::messages() const {
    QList<Message> out;
    // Files are numbered from 1 and read until the first missing .eml, so a gap ends the list. A
    // missing or unparsable .json leaves mailFrom, recipients and login empty.
    for (int n = 1;; ++n) {
        const QString base = folder_.path() + QLatin1Char('/') + QString::number(n);
        if (!QFileInfo::exists(base + QStringLiteral(".eml")))
            break;
        Message m;
        m.raw = readFile(base + QStringLiteral(".eml"));
        const QJsonObject meta =
            QJsonDocument::fromJson(readFile(base + QStringLiteral(".json"))).object();
        m.mailFrom = meta.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& v : meta.value(QStringLiteral("rcpt_tos")).toArray())
            m.recipients << v.toString();
        m.login = meta.value(QStringLiteral("login")).toString();
        out << m;
    }
    return out;
}

QStringList SmtpServer::authAttempts() const {
    const QByteArray log = readFile(folder_.path() + QStringLiteral("/auth.log"));
    QStringList out;
    for (const QByteArray& l : log.split('\n'))
        if (!l.trimmed().isEmpty())
            out << QString::fromUtf8(l.trimmed());
    return out;
}
