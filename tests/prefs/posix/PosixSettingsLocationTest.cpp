// The settings location's POSIX answers: the XDG folder from the environment, folders that take
// no new files (a read-only one for a user, the package manager's /usr for everyone), and the
// mode of the folders a save makes.
#include "PosixTestSupport.h"
#include "PrefsTestSupport.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prefs::test {
namespace {

TEST(PosixSettingsLocationTest, UserFolderFollowsTheXdgRules)
{
    struct TCase {
        const char* Name;
        const char* XdgConfigHome;  // null: unset
        const char* Home;           // null: unset
        std::string Expected;       // empty: the account's home folder + "/.config"
    };
    const TCase cases[] = {
        {"XDG_CONFIG_HOME absolute", "/srv/config", "/home/op", "/srv/config"},
        {"XDG_CONFIG_HOME relative is ignored", "config", "/home/op", "/home/op/.config"},
        {"XDG_CONFIG_HOME empty", "", "/home/op/", "/home/op/.config"},
        {"XDG_CONFIG_HOME unset", nullptr, "/home/op", "/home/op/.config"},
        {"HOME unset too: the account's home", nullptr, nullptr, ""},
        {"HOME empty: the account's home", nullptr, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // In a child, so that the test's own environment stays as it was.
        const TChildResult child = RunInChild([&] {
            const auto set = [](const char* name, const char* value) {
                value ? ::setenv(name, value, 1) : ::unsetenv(name);
            };
            set("XDG_CONFIG_HOME", c.XdgConfigHome);
            set("HOME", c.Home);
            return UserSettingsFolder().value_or("(none)");
        });
        EXPECT_EQ(child.ExitCode, 0);
        const std::string expected = c.Expected.empty() ? std::string(::getpwuid(::geteuid())->pw_dir) + "/.config" : c.Expected;
        EXPECT_EQ(child.Output, expected);
    }
}

// A folder the executable is in that its user may not write.
class ReadOnlyFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(bin_);
    }
    void MakeReadOnly() { std::filesystem::permissions(bin_, std::filesystem::perms(0555)); }
    std::string Decide() const { return SettingsFilePathFor({(bin_ / "").string(), user_.string()}); }
    std::string Beside() const { return (bin_ / "VelmorWrapper.ini").string(); }
    std::string InUserFolder() const { return (user_ / "VelmorWrapper" / "VelmorWrapper.ini").string(); }

    TTempFolder folder_;
    const std::filesystem::path bin_ = folder_.Path() / "bin";
    const std::filesystem::path user_ = folder_.Path() / "config";
};

TEST_F(ReadOnlyFolderTest, ForAUserTheFileBesideCountsAndOtherwiseTheUserFolder)
{
    MakeReadOnly();
    const TChildResult withoutFile = RunInChild([&] {
        DropRootPrivileges();
        return Decide();
    });
    EXPECT_EQ(withoutFile.Output, InUserFolder());

    std::filesystem::permissions(bin_, std::filesystem::perms(0755));
    WriteBytes(Beside(), "[Window]\r\n");
    MakeReadOnly();
    const TChildResult withFile = RunInChild([&] {
        DropRootPrivileges();
        return Decide();
    });
    EXPECT_EQ(withFile.Output, Beside());
}

TEST_F(ReadOnlyFolderTest, RootMayWriteItSoRootKeepsTheFileBeside)
{
    MakeReadOnly();
    // The system's own answer decides: root may write a folder whatever its mode.
    EXPECT_EQ(Decide(), ::geteuid() == 0 ? Beside() : InUserFolder());
}

TEST(PosixSettingsLocationTest, ASystemWideInstallUnderUsrUsesTheUserFolderEvenForRoot)
{
    ASSERT_FALSE(std::filesystem::exists("/usr/bin/VelmorWrapper.ini")) << "a settings file left in /usr/bin";
    EXPECT_FALSE(FolderTakesSettings("/usr/bin/"));
    EXPECT_FALSE(FolderTakesSettings("/usr/"));
    EXPECT_EQ(SettingsFilePathFor({"/usr/bin/", "/home/op/.config"}), "/home/op/.config/VelmorWrapper/VelmorWrapper.ini");
    // Only /usr itself and what is below it.
    TTempFolder folder;
    const std::filesystem::path usrLike = folder.Path() / "usrlocal";
    std::filesystem::create_directory(usrLike);
    EXPECT_TRUE(FolderTakesSettings((usrLike / "").string()));
}

TEST(PosixSettingsLocationTest, FoldersASaveMakesAreTheUsersAlone)
{
    TTempFolder folder;
    const std::filesystem::path config = folder.Path() / "home" / ".config";
    TSettingsFile settings((config / "VelmorWrapper" / "VelmorWrapper.ini").string());
    // Whatever the umask would let through.
    const mode_t umask = ::umask(0);
    settings.UpdateFile();
    ::umask(umask);
    for (const auto& made : {folder.Path() / "home", config, config / "VelmorWrapper"}) {
        SCOPED_TRACE(made.string());
        struct stat status {};
        ASSERT_EQ(::stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }
}

} // namespace
} // namespace prefs::test
