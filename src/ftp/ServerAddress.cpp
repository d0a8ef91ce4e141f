#include "ftp/ServerAddress.h"

#include <QRegularExpression>

namespace {

const QString kSftpScheme = QStringLiteral("sftp://");

// Any text that is not a whole number from 1 to 65535 fails, for example "0", "70000" or "21a".
// *port is written even when the check fails.
bool portFrom(const QString& text, int* port) {
    bool ok = false;
    *port = text.toInt(&ok);
    return ok && *port >= 1 && *port <= 65535;
}

} // namespace

ServerAddress ServerAddress::parse(const QString& text) {
    ServerAddress a;
    a.text_ = text.trimmed();
    QString rest = a.text_;
    if (rest.startsWith(kSftpScheme, Qt::CaseInsensitive)) {
        a.scheme_ = Scheme::Sftp;
        rest = rest.mid(kSftpScheme.size());
    }
    // The default port is set before any port is parsed, so a text without a port keeps 21 for FTP
    // or 22 for SFTP.
    a.port_ = defaultPort(a.scheme_);
    a.host_ = rest;
    bool portOk = true;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        // For "[::1]:21", close is 4, the host is "::1", after is ":21" and the port is 21. An
        // unclosed "[::1" still gives the host "::1" but is not valid.
        a.host_ = close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
        const QString after = close < 0 ? QString() : rest.mid(close + 1);
        if (after.startsWith(QLatin1Char(':')))
            portOk = portFrom(after.mid(1), &a.port_);
        else if (!after.isEmpty() || close < 0)
            portOk = false;
    } else if (rest.count(QLatin1Char(':')) == 1) {
        // One colon parts host and port; more are an IPv6 address of their own.
        a.host_ = rest.section(QLatin1Char(':'), 0, 0);
        // "host:" leaves an empty port text, which toInt rejects, so the address is not valid.
        portOk = portFrom(rest.section(QLatin1Char(':'), 1), &a.port_);
    }
    static const QRegularExpression hostChars(QStringLiteral("^[A-Za-z0-9._:%-]+$"));
    a.valid_ = portOk && hostChars.match(a.host_).hasMatch();
    return a;
}

ServerAddress ServerAddress::fromOpenLine(const QString& host, const QString& port) {
    ServerAddress a = parse(host);
    if (port.isEmpty())
        return a;
    // Shown as the session used to be given it.
    a.text_ = host + QLatin1Char(':') + port;
    // The port word replaces any port the host text gave, and the address is valid only if both
    // parts are.
    a.valid_ = portFrom(port, &a.port_) && a.valid_;
    return a;
}

QString ServerAddress::urlHost() const {
    return host_.contains(QLatin1Char(':')) ? QLatin1Char('[') + host_ + QLatin1Char(']') : host_;
}

QString ServerAddress::trustKey() const {
    // Host names are lowercased, so "Host:21" and "host:21" share their keys. An IPv6 host keeps
    // its letter case and gets brackets.
    const QString host = host_.contains(QLatin1Char(':')) ? urlHost() : host_.toLower();
    return host + QLatin1Char(':') + QString::number(port_);
}

QString ServerAddress::url() const {
    QString url = (isSftp() ? QStringLiteral("sftp://") : QStringLiteral("ftp://")) + urlHost();
    if (port_ != defaultPort(scheme_))
        url += QLatin1Char(':') + QString::number(port_);
    return url;
}
