#pragma once

#include <QSettings>

#include <memory>

// The per-user settings store of the program (organisation and application
// "REDUZOvadude"). Tests point XDG_CONFIG_HOME at a temporary folder.
namespace SettingsStore {
std::unique_ptr<QSettings> open();
}
