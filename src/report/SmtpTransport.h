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
    ServerUnreachable, // no such host, nothing listening, no answer, not an SMTP server
    LoginRefused,      // the server refused the user and password, or demanded them
    Failed,            // anything else; `detail` says what
};

struct Result {
    Outcome outcome = Outcome::Failed;
    // In Spanish, for the operator; never holds the password. For a server that cannot be
    // reached, which server and port, and how it failed to answer.
    QString detail;
};

Result send(const MailAccount& account, const QStringList& recipients, const QByteArray& message);

// How long a server has to answer, once reached, before it counts as one that does not:
// 30 seconds. For tests: another wait.
void setAnswerWait(int seconds);

} // namespace SmtpTransport
