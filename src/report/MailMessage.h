#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The report message as it goes over SMTP: RFC 5322 headers (non-ASCII header text as
// RFC 2047 encoded words, since curl sends the bytes as they are) and a plain text body.
namespace MailMessage {

struct Content {
    QString fromName; // display name, written as is before "<"
    QString fromAddress;
    QString to; // as stored in the definition: "a@x", "Ana <a@x>", "a@x; b@y"
    QString subject;
    QString body;
    QDateTime date;
};

// The complete message, CR LF line ends.
QByteArray build(const Content& content);

// The addresses of a recipient text: entries separated by ";" or ",", each a bare address
// or a name followed by "<address>". Entries that are not a usable address are left out
// and reported in `rejected`.
QStringList recipientAddresses(const QString& to, QStringList* rejected = nullptr);

// A header value: as is when it is printable ASCII, otherwise UTF-8 encoded words.
QByteArray encodeHeaderText(const QString& text);

// The date as mail headers write it: "Tue, 05 Mar 2024 09:07:00 +0100".
QByteArray formatDate(const QDateTime& date);

} // namespace MailMessage
