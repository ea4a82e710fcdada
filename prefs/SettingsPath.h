#pragma once

#include <string>

namespace prefs {

// The settings file beside the running executable; the current directory plays no part.
// Throws std::system_error when the executable's folder cannot be found.
std::string SettingsFilePath();

} // namespace prefs
