#pragma once

#include <QSettings>

#include <memory>

// The per-user settings store of the program (organisation and application
// "REDUZOvadude"). Tests point XDG_CONFIG_HOME at a temporary folder.
//
// It holds the mail account, password included: a store the program writes is left
// owner-only (its folder too, when the program creates it), and opening one that others
// can read warns once per process on standard error.
namespace SettingsStore {
std::unique_ptr<QSettings> open();
}
