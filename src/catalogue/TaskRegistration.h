#pragma once

#include <QString>

// Why a definition's scheduled tasks could not be registered at its last save, kept in its
// side file SideFiles::taskFailure (the reason as plain lines) so that the list can say why
// long after the message was closed. A save that registers them removes it.
namespace TaskRegistration {
// Records the reason; an empty reason removes the record. False, with the reason in `error`,
// when it cannot be written or removed.
bool record(const QString& nombre, const QString& reason, QString* error = nullptr);
// The recorded reason, or an empty text.
QString failure(const QString& nombre);
} // namespace TaskRegistration
