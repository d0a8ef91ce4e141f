#pragma once

#include <QString>

// Why a definition's scheduled tasks could not be registered at its last save, kept in a small
// file of its own beside the header (DefinitionFiles::taskFailure(), the reason as plain
// lines) so that the list can say why long after the message was closed. A save that
// registers them removes it.
namespace TaskRegistration {
// Records the reason; an empty reason removes the record. Never reports a failure: the
// run log's status already marks the definition.
void record(const QString& nombre, const QString& reason);
// The recorded reason, or an empty text.
QString failure(const QString& nombre);
} // namespace TaskRegistration
