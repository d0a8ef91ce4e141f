#pragma once

#include "report/MailAccount.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Hands one message to the account's SMTP server with libcurl. STARTTLS is used when the
// server offers it; the password goes only to a server that offers authentication, and only
// through libcurl's option, never on a command line or in a text shown to anyone.
namespace SmtpTransport {

enum class Outcome {
    Sent,
    ServerUnreachable, // no such host, nothing listening, not an SMTP server
    LoginRefused,      // the server refused the user and password, or demanded them
    Failed,            // anything else; `detail` says what
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString detail; // in Spanish, for the operator; never holds the password
};

Result send(const MailAccount& account, const QStringList& recipients, const QByteArray& message);

} // namespace SmtpTransport
