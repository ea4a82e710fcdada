#include "prefs/SettingsPath.h"

#include "platform/ExecutablePath.h"
#include "prefs/FileReader.h"
#include "prefs/SettingsNames.h"

namespace prefs {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
constexpr char kSeparator = '\\';
#else
constexpr std::string_view kSeparators = "/";
constexpr char kSeparator = '/';
#endif

// The program's own folder inside the user's settings folder.
constexpr std::string_view kProgramFolderName = "VelmorWrapper";

std::string WithoutClosingSeparators(std::string folder)
{
    while (folder.size() > 1 && kSeparators.find(folder.back()) != std::string_view::npos)
        folder.pop_back();
    return folder;
}

} // namespace

std::string SettingsFilePathFor(const TSettingsPlaces& places)
{
    std::string beside = places.ExecutableFolder + std::string(kSettingsFileName);
    // When the system cannot tell whether a file is there, the folder decides.
    int unknown = 0;
    if (SomethingAt(beside, unknown) || FolderTakesSettings(places.ExecutableFolder) || !places.UserSettingsFolder)
        return beside;
    std::string path = WithoutClosingSeparators(*places.UserSettingsFolder);
    if (path.empty() || kSeparators.find(path.back()) == std::string_view::npos)
        path += kSeparator;
    path += kProgramFolderName;
    path += kSeparator;
    path += kSettingsFileName;
    return path;
}

std::string SettingsFilePath()
{
    return SettingsFilePathFor({platform::ExecutableFolder(), UserSettingsFolder()});
}

} // namespace prefs
