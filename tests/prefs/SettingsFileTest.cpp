/*
 * Checks the settings file as its callers see it: opening, looking up and changing entries in
 * memory, and writing them to disk with UpdateFile. Most tests put down raw bytes, open them, make
 * changes and compare the bytes that come out, since changes reach the disk only through
 * UpdateFile. Further tests cover links and permissions on POSIX systems and the place where the
 * program looks for its settings file.
 */
#include "PrefsTestSupport.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsPath.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace prefs::test {
namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return folder_.File("VelmorWrapper.ini"); }
    // The bytes have to be on disk before the object is made, so that the settings start out from
    // them.
    TSettingsFile OpenWith(const std::string& bytes)
    {
        WriteBytes(Path(), bytes);
        return TSettingsFile(Path());
    }

    // GoogleTest makes a new fixture object for each test, so each one starts with an empty folder
    // of its own.
    TTempFolder folder_;
};

TEST_F(SettingsFileTest, MissingFileGivesEmptySettingsAndFirstWriteCreatesIt)
{
    TSettingsFile settings(Path());
    EXPECT_FALSE(settings.OpenError());
    EXPECT_EQ(settings.ReadString("Server", "ExePath", "none"), "none");
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", 8), 8);
    // Opening and reading must not create the file; only the write below may.
    EXPECT_TRUE(folder_.Entries().empty());

    settings.WriteString("Server", "ExePath", "/opt/velmor/server");
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), "[Server]\r\nExePath=/opt/velmor/server\r\n\r\n");
}

TEST_F(SettingsFileTest, EmptySettingsWriteAnEmptyFile)
{
    // Nothing was set, yet the update still creates the file, with no bytes in it.
    TSettingsFile(Path()).UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), "");
}

TEST_F(SettingsFileTest, DirectoryInPlaceOfTheFileCountsAsNoFile)
{
    // A folder at this path must give neither an open error nor any entries, so the lookup below
    // falls back to its default.
    std::filesystem::create_directory(Path());
    TSettingsFile settings(Path());
    EXPECT_FALSE(settings.OpenError());
    EXPECT_EQ(settings.ReadString("Server", "ExePath", "none"), "none");
}

struct TLookupCase {
    const char* Section;
    const char* Key;
    const char* Expected;
};

TEST_F(SettingsFileTest, ReadStringFindsTheLastMatchIgnoringAsciiCase)
{
    // "Window" and "ExePath" style names appear in several spellings, and both a section and a key
    // occur twice, so each lookup shows which of the candidates wins.
    const TSettingsFile settings = OpenWith(
        "[Window]\r\nFontName=First\r\nOnlyInFirst=1\r\n"
        "[Server]\r\nExePath=\r\nbare line\r\nDup=1\r\nDUP=2\r\n"
        "[WINDOW]\r\nfontname=Second\r\n");
    const TLookupCase cases[] = {
        {"Window", "FontName", "Second"},       // last section of the name counts
        {"wInDoW", "FONTNAME", "Second"},
        {"Window", "OnlyInFirst", "default"},   // earlier sections are never searched
        {"Server", "dup", "2"},                 // last key of the name counts
        {"Server", "ExePath", ""},              // present but empty is not the default
        {"Server", "bare line", "default"},     // a bare line is never a key
        {"Server", "Missing", "default"},
        {"Missing", "ExePath", "default"},
        {"Wind\xC3\xB6w", "FontName", "default"},
    };
    for (const TLookupCase& c : cases)
        EXPECT_EQ(settings.ReadString(c.Section, c.Key, "default"), c.Expected) << c.Section << "/" << c.Key;
}

TEST_F(SettingsFileTest, WriteStringReplacesInPlaceAppendsKeysAndSections)
{
    // Only the last match may change: "EXEPATH=/older" becomes "ExePath=/new" in its old place,
    // while "exepath=/old" and the first "[window]" section stay as they are. Section headers keep
    // the spelling of the file even when the caller uses another.
    TSettingsFile settings = OpenWith(
        "[window]\r\nfontname=Old\r\nkeep=1\r\n"
        "[Server]\r\nexepath=/old\r\nbare\r\nEXEPATH=/older\r\nother=x\r\n"
        "[WINDOW]\r\nFONTNAME=Old2\r\n");
    settings.WriteString("Server", "ExePath", "/new");      // the last entry, key as given
    settings.WriteString("Window", "FontName", "Arial");     // goes to the last "Window"
    settings.WriteString("Window", "FontSize", "9");         // appended to that section
    settings.WriteString("Tray", "Hidden", "1");             // new section after all others
    // This finds the "Tray" section made one line earlier instead of adding a second one, and the
    // empty value is still written, as "Other=".
    settings.WriteString("tray", "Other", "");
    settings.WriteInteger("Tray", "Count", -12);
    settings.UpdateFile();

    EXPECT_EQ(ReadBytes(Path()),
        "[window]\r\nfontname=Old\r\nkeep=1\r\n\r\n"
        "[Server]\r\nexepath=/old\r\nbare\r\nExePath=/new\r\nother=x\r\n\r\n"
        "[WINDOW]\r\nFontName=Arial\r\nFontSize=9\r\n\r\n"
        "[Tray]\r\nHidden=1\r\nOther=\r\nCount=-12\r\n\r\n");
}

TEST_F(SettingsFileTest, WriteIntegerWritesPlainDecimal)
{
    TSettingsFile settings(Path());
    // The lowest value is written as a subtraction because 2147483648 does not fit in a 32-bit
    // int, so the plain literal would take another type.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {8, "8"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& [value, text] : cases) {
        settings.WriteInteger("S", "K", value);
        EXPECT_EQ(settings.ReadString("S", "K", ""), text);
        // The default 77 is none of the tested values, so a read that failed and fell back to it
        // would show.
        EXPECT_EQ(settings.ReadInteger("S", "K", 77), value);
    }
}

TEST_F(SettingsFileTest, ValuesReadBackWithoutBlanksAtTheirEnds)
{
    // Blanks around a value last in memory but not through the file: the same object returns the
    // padded text, and a new object that reads the written file returns the trimmed one.
    TSettingsFile settings(Path());
    settings.WriteString("S", "K", "  padded value\t ");
    EXPECT_EQ(settings.ReadString("S", "K", ""), "  padded value\t ");
    settings.UpdateFile();
    EXPECT_EQ(TSettingsFile(Path()).ReadString("S", "K", ""), "padded value");
}

TEST_F(SettingsFileTest, ByteOrderMarkIsReadPastAndNeverWritten)
{
    TSettingsFile settings = OpenWith("\xEF\xBB\xBF[Window]\r\nFontSize=9\r\n");
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", 8), 9);
    // Nothing was changed, but the whole file is written anew from memory, which drops the mark
    // and adds the empty line after the section.
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), "[Window]\r\nFontSize=9\r\n\r\n");
}

#ifndef _WIN32
// Symbolic links and permission bits, as POSIX systems have them.
TEST_F(SettingsFileTest, WriteFollowsSymbolicLinkAndKeepsPermissions)
{
    const std::string real = folder_.File("real.ini");
    WriteBytes(real, "[S]\r\nk=1\r\n");
    // Set with chmod because the mode given when a file is created is narrowed by the process's
    // umask.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The target is relative, so it is resolved from the folder of the link and not from the
    // current folder.
    std::filesystem::create_symlink("real.ini", Path());

    TSettingsFile settings(Path());
    settings.WriteString("S", "k", "2");
    settings.UpdateFile();

    // A write that put its new file in place of the link itself would leave a plain file here and
    // the old bytes in real.ini.
    EXPECT_TRUE(std::filesystem::is_symlink(Path()));
    EXPECT_EQ(ReadBytes(real), "[S]\r\nk=2\r\n\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    // The mask drops the file type, which st_mode holds together with the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The exact list also shows that no temporary file was left. Names sort by byte value, so the
    // capital "V" comes before the small letters.
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"VelmorWrapper.ini", "real.ini"}));
}

TEST_F(SettingsFileTest, WriteThroughLinksMadeBeforeTheirTargetKeepsEveryLink)
{
    // A relative link to an absolute one, whose file in another folder does not exist yet.
    const std::filesystem::path other = folder_.Path() / "conf";
    std::filesystem::create_directory(other);
    std::filesystem::create_symlink("middle.ini", Path());
    std::filesystem::create_symlink(other / "real.ini", folder_.File("middle.ini"));

    TSettingsFile settings(Path());
    // A chain of links that ends at no file counts as a missing file, not as an error.
    EXPECT_FALSE(settings.OpenError());
    settings.WriteString("S", "k", "1");
    settings.UpdateFile();

    // Both links must still hold the targets they were given; the new file belongs at the end of
    // the chain, in the other folder.
    EXPECT_EQ(std::filesystem::read_symlink(Path()), "middle.ini");
    EXPECT_EQ(std::filesystem::read_symlink(folder_.File("middle.ini")), other / "real.ini");
    EXPECT_EQ(ReadBytes(other / "real.ini"), "[S]\r\nk=1\r\n\r\n");
    // real.ini is the only entry, so no temporary file stayed behind in the target's folder
    // either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), {}), 1);
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"VelmorWrapper.ini", "conf", "middle.ini"}));
}
#endif

TEST(SettingsPathTest, IsBesideTheExecutableWhateverTheCurrentFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path("/");
    const std::string path = SettingsFilePath();
    // The current folder belongs to the whole process, so it is put back before the checks and
    // later tests are not affected.
    std::filesystem::current_path(previous);
#ifdef _WIN32
    // Named the system's way, and where the test program is, wherever the build put it.
    EXPECT_TRUE(path.ends_with("\\VelmorWrapper.ini")) << path;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path).parent_path() / "prefs_tests.exe")) << path;
#else
    EXPECT_EQ(path, std::string(VELMOR_PREFS_TESTS_DIR) + "/VelmorWrapper.ini");
#endif
}

} // namespace
} // namespace prefs::test
