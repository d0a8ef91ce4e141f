#pragma once

#include <QString>

// Whether a definition's runs missed while the computer was off are made when it is on again:
// its side file SideFiles::catchUp, which exists only for a definition that opted out and
// holds one plain line "NO". Without it missed runs are caught up.
namespace CatchUpSetting {
bool read(const QString& nombre);
// `catchUp` removes the file. False, with the reason in `error`, when it cannot be written or
// removed.
bool write(const QString& nombre, bool catchUp, QString* error = nullptr);
// The copy catches up when its source does.
bool copy(const QString& from, const QString& to, QString* error = nullptr);
} // namespace CatchUpSetting
