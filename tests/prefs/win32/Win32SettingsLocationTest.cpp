// The settings location's Windows answers: the roaming application-data folder, and which
// folders take new files.
#include "PrefsTestSupport.h"
#include "prefs/SettingsPath.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace prefs::test {
namespace {

TEST(Win32SettingsLocationTest, UserFolderIsTheRoamingApplicationDataFolder)
{
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    const std::optional<std::string> folder = UserSettingsFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(::lstrcmpiA(folder->c_str(), appData), 0) << *folder << " is not " << appData;
}

TEST(Win32SettingsLocationTest, FoldersThatTakeNoNewFilesAndOneThatDoes)
{
    TTempFolder folder;
    const std::filesystem::path user = folder.Path() / "Roaming";
    const std::string inUserFolder = (user / "VelmorWrapper" / "VelmorWrapper.ini").string();

    // A file where the executable's folder is said to be.
    WriteBytes(folder.Path() / "bin", "a file");
    EXPECT_EQ(SettingsFilePathFor({folder.File("bin") + "\\", user.string()}), inUserFolder);

    // The read-only attribute of a folder does not keep new files out of it.
    const std::filesystem::path readOnly = folder.Path() / "ro";
    std::filesystem::create_directory(readOnly);
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SettingsFilePathFor({(readOnly / "").string(), user.string()}), (readOnly / "VelmorWrapper.ini").string());
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace
} // namespace prefs::test
