#pragma once

#include <QString>

// One server as a definition's server field names it: "host", "host:2121", "[::1]",
// "[::1]:21" or a bare IPv6 address ("::1"), each of them also after "sftp://" for an SFTP
// server ("sftp://host:2222"). Blanks around are ignored, and so is the letter case of the
// scheme. The port is 21 for FTP and 22 for SFTP unless the text gives one.
//
// A text that names no server (empty, a port that is no number from 1 to 65535, a host with
// characters no host name or address holds, a bracket left open) gives an address that is
// not valid; its scheme is still the one its "sftp://" says.
//
// The session (cFTP), the catch-up's check that the server answers, the editor's panel, the
// stand-in of ftp.exe and the history's display of where a backup is all read the field
// through here.
class ServerAddress {
public:
    enum class Scheme { Ftp, Sftp };

    ServerAddress() = default;
    static ServerAddress parse(const QString& text);
    // "open HOST PORT" of an FTP command file: the port word, when there is one, is the port.
    static ServerAddress fromOpenLine(const QString& host, const QString& port);

    bool isValid() const { return valid_; }
    Scheme scheme() const { return scheme_; }
    bool isSftp() const { return scheme_ == Scheme::Sftp; }
    // The host name or address, an IPv6 address without its brackets.
    QString host() const { return host_; }
    int port() const { return port_; }
    // The text as the operator wrote it, without the blanks around: for messages.
    QString text() const { return text_; }

    // The host as a URL holds it: an IPv6 address in brackets.
    QString urlHost() const;
    // "host:port", the name the keys of the server are kept under (FtpTrust): a host name in
    // lower case, an IPv6 address in brackets as written.
    QString trustKey() const;
    // "ftp://host" or "sftp://host:2222": the port only when it is not the scheme's own.
    QString url() const;
    // "FTP" or "SFTP", as messages name the server.
    QString protocolName() const {
        return isSftp() ? QStringLiteral("SFTP") : QStringLiteral("FTP");
    }

    static int defaultPort(Scheme scheme) { return scheme == Scheme::Sftp ? 22 : 21; }

private:
    Scheme scheme_ = Scheme::Ftp;
    QString host_;
    int port_ = 21;
    QString text_;
    bool valid_ = false;
};
