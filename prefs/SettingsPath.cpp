#include "prefs/SettingsPath.h"

#include "platform/ExecutablePath.h"
#include "prefs/SettingsNames.h"

namespace prefs {

std::string SettingsFilePath()
{
    return platform::ExecutableFolder() + std::string(kSettingsFileName);
}

} // namespace prefs
