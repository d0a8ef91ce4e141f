#pragma once

#include <QString>

// Sends the e-mail report of the definition `Cual` to its "CuentaeMail" account through the
// SMTP account of the settings store. Failures are shown through the current operator, as
// the report's failure handler decides; `Mensaje` is not used (the report says "MENSAJE").
// Returns true when the message was handed to the server.
bool EnviareMail(const QString& Cual, const QString& Mensaje = QString());

// The error numbers the report's messages show, as the messaging components of Windows
// reported them (signed 32 bits).
namespace MailErrors {
constexpr int kAccountIncomplete = 3749;
constexpr int kServerUnreachable = int(0x80040213u - 0x100000000ll);
constexpr int kLoginRefused = int(0x80040211u - 0x100000000ll);
} // namespace MailErrors
