#pragma once

#include <QString>

// Whether a definition's runs missed while the computer was off are made when it is on again:
// a small file of its own beside the header (DefinitionFiles::catchUp()), so that every reader
// of the header still reads exactly the fields it knows. The file exists only for a definition
// that opted out and holds one plain line "NO"; without it missed runs are caught up.
namespace CatchUpSetting {
bool read(const QString& nombre);
// `catchUp` removes the file. False, with the reason in `error`, when it cannot be written.
bool write(const QString& nombre, bool catchUp, QString* error = nullptr);
} // namespace CatchUpSetting
