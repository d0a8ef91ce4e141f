#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server for tests (aiosmtpd under /usr/bin/python3) on 127.0.0.1 and a free
// port. It requires AUTH without TLS unless `offerAuth` is false, in which case it offers no
// AUTH at all. Every accepted message is kept in a folder of its own, and every AUTH command
// the server sees is recorded. Stopped by the destructor.
class SmtpServer {
public:
    struct Options {
        QString user = QStringLiteral("informes@prueba.test");
        QString password = QStringLiteral("Clave-de-prueba-7731");
        bool offerAuth = true;
        QStringList rejectRecipients; // answered with 550
    };

    struct Message {
        QByteArray raw; // as received after DATA, CR LF line ends
        QString mailFrom;
        QStringList recipients;
        QString login; // empty when the client did not authenticate
        // The header's value, unfolded; empty when absent. Names compare without case.
        QByteArray header(const QByteArray& name) const;
        QByteArray body() const;
    };

    SmtpServer();
    explicit SmtpServer(Options options);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    // Starts the server and waits until it listens; false with the reason otherwise.
    bool start(QString* error = nullptr);
    void stop();

    quint16 port() const { return port_; }
    const Options& options() const { return options_; }

    // The messages received so far, oldest first.
    QList<Message> messages() const;
    // The mechanism of each AUTH command received, oldest first.
    QStringList authAttempts() const;

private:
    Options options_;
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
};
