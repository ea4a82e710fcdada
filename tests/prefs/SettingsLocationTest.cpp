// Where the settings file lives: beside the executable when a file is there or the folder takes
// new files, otherwise in the user's own settings folder, whose folders the first save makes.
#include "PrefsTestSupport.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace prefs::test {
namespace {

std::string FolderWithSeparator(const std::filesystem::path& folder)
{
    return (folder / "").string();
}

std::string UserFile(const std::filesystem::path& userFolder)
{
    return (userFolder / "VelmorWrapper" / "VelmorWrapper.ini").string();
}

std::vector<std::string> EntriesOf(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(SettingsLocationTest, BesideTheExecutableWhenThatWorksOtherwiseInTheUserFolder)
{
    struct TCase {
        const char* Name;
        std::function<void(const std::filesystem::path& exeFolder)> Prepare;
        bool Beside;
    };
    const TCase cases[] = {
        {"a settings file beside the executable",
            [](const auto& exeFolder) {
                std::filesystem::create_directory(exeFolder);
                WriteBytes(exeFolder / "VelmorWrapper.ini", "[Server]\r\n");
            },
            true},
        {"a folder that takes new files", [](const auto& exeFolder) { std::filesystem::create_directory(exeFolder); },
            true},
        // A folder nobody can write, root included: the executable's folder gone.
        {"neither", [](const auto&) {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder;
        const std::filesystem::path exeFolder = folder.Path() / "bin";
        const std::filesystem::path userFolder = folder.Path() / "config";
        c.Prepare(exeFolder);
        const std::vector<std::string> before = EntriesOf(exeFolder);
        const std::string expected =
            c.Beside ? (exeFolder / "VelmorWrapper.ini").string() : UserFile(userFolder);
        EXPECT_EQ(SettingsFilePathFor({FolderWithSeparator(exeFolder), userFolder.string()}), expected);
        // Deciding leaves nothing behind, beside the executable or in the user's folder.
        EXPECT_EQ(EntriesOf(exeFolder), before);
        EXPECT_FALSE(std::filesystem::exists(userFolder));
    }
}

TEST(SettingsLocationTest, WithoutAUserFolderTheFileStaysBesideTheExecutable)
{
    TTempFolder folder;
    const std::string exeFolder = FolderWithSeparator(folder.Path() / "gone");
    EXPECT_EQ(SettingsFilePathFor({exeFolder, std::nullopt}), exeFolder + "VelmorWrapper.ini");
}

TEST(SettingsLocationTest, AUserFolderGivenWithItsClosingSeparatorGetsNoSecondOne)
{
    TTempFolder folder;
    const std::filesystem::path userFolder = folder.Path() / "config";
    EXPECT_EQ(SettingsFilePathFor({FolderWithSeparator(folder.Path() / "gone"), FolderWithSeparator(userFolder)}),
        UserFile(userFolder));
}

TEST(SettingsLocationTest, FirstSaveMakesTheMissingFoldersAndLaterSavesFindThem)
{
    TTempFolder folder;
    const std::filesystem::path userFolder = folder.Path() / "home" / ".config";
    const std::string path = UserFile(userFolder);
    {
        TSettingsFile settings(path);
        EXPECT_FALSE(settings.OpenError());
        settings.WriteString("Server", "ExePath", "/srv/velmor");
        settings.UpdateFile();
        settings.WriteString("Server", "ExePath", "/srv/velmor2");
        settings.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(path), "[Server]\r\nExePath=/srv/velmor2\r\n\r\n");
    EXPECT_EQ(TSettingsFile(path).ReadString("Server", "ExePath", ""), "/srv/velmor2");
}

TEST(SettingsLocationTest, AFolderThatCannotBeMadeFailsTheSaveWithTheReasonAndLosesNothing)
{
    TTempFolder folder;
    const std::filesystem::path userFolder = folder.Path() / "config";
    // A file where the program's folder would go.
    std::filesystem::create_directory(userFolder);
    WriteBytes(userFolder / "VelmorWrapper", "not a folder");
    const std::string path = UserFile(userFolder);
    TSettingsFile settings(path);
    settings.WriteString("Server", "ExePath", "/srv/velmor");

    const std::string error = UpdateError(settings);
    EXPECT_TRUE(error.starts_with("Cannot create file \"" + path + "\". ")) << error;
    EXPECT_GT(error.size(), ("Cannot create file \"" + path + "\". ").size()) << "the reason is missing";

    std::filesystem::remove(userFolder / "VelmorWrapper");
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[Server]\r\nExePath=/srv/velmor\r\n\r\n");
}

} // namespace
} // namespace prefs::test
