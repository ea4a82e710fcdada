#pragma once

#include <optional>
#include <string>

namespace prefs {

// What decides where the settings file lives.
struct TSettingsPlaces {
    // The running program's folder, with its trailing separator.
    std::string ExecutableFolder;
    // The user's own folder for programs' settings ($XDG_CONFIG_HOME or ~/.config; the roaming
    // application-data folder on Windows); nothing when the system cannot tell.
    std::optional<std::string> UserSettingsFolder;
};

// The settings file beside the executable when a file of that name is there already or the
// folder takes new files, so that every existing file and every install into a folder of the
// operator's own keeps working. Otherwise (a system-wide install) the file is
// <UserSettingsFolder>/VelmorWrapper/VelmorWrapper.ini, whose folders the first write makes.
// Without a user folder it stays beside the executable, where a save then says why it fails.
std::string SettingsFilePathFor(const TSettingsPlaces& places);

// The running program's settings file; the current directory plays no part.
// Throws std::system_error when the executable's folder cannot be found.
std::string SettingsFilePath();

// What the settings location asks of the system; posix/ and win32/ answer.

// Whether a new file can be made in folder by this process. On POSIX a folder under /usr never
// can: the package manager owns it, and a file that root left there would be read by every
// user's copy, none of which could replace it.
bool FolderTakesSettings(const std::string& folder);

// The user's folder for programs' settings, as TSettingsPlaces::UserSettingsFolder.
std::optional<std::string> UserSettingsFolder();

// Makes the missing folders on the way to the file at path. Throws std::runtime_error with the
// text Cannot create file "<path>". <reason> when one cannot be made.
void CreateFoldersFor(const std::string& path);

} // namespace prefs
