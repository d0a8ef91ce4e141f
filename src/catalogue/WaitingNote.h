#pragma once

#include <QString>

// Why a missed run of a definition is still waiting (its destination could not be reached
// at the last catch-up), kept for the list in its side file SideFiles::waiting (one plain
// line). The catch-up writes it when it passes the run over and removes it when it makes the
// run.
namespace WaitingNote {
// Empty without a note.
QString read(const QString& nombre);
// The reason a note's bytes hold (its first line).
QString parse(const QByteArray& bytes);
// An empty reason removes the note. False, with the reason in `error`, when it cannot be
// written or removed.
bool write(const QString& nombre, const QString& reason, QString* error = nullptr);
} // namespace WaitingNote
