// Plays a copy of the program started on the settings file VelmorWrapper.ini in its current
// folder: takes the lock or asks its holder to come to the front, as the program's start does,
// and ends with what came of it: 0 when it handed over (as the program ends then), 10 when it
// took the lock, 11 when it could not check, 1 when the holder never answered.
#include "app-win32/FirstCopy.h"

#include <filesystem>

int main()
{
    const std::string settings = (std::filesystem::current_path() / "VelmorWrapper.ini").string();
    switch (win32app::LockSettingsFile(settings, std::chrono::seconds(5)).Outcome) {
    case prefs::TSettingsLock::TOutcome::HandedOver:
        return 0;
    case prefs::TSettingsLock::TOutcome::First:
        return 10;
    case prefs::TSettingsLock::TOutcome::Unchecked:
        return 11;
    case prefs::TSettingsLock::TOutcome::NoAnswer:
        return 1;
    }
    return 2;
}
