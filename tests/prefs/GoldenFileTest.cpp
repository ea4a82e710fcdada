// Whole runs of the program against the settings file, compared byte for byte with files in
// golden/: open, apply the stored console font and write it back, maybe locate the server,
// then write to disk.
#include "PrefsTestSupport.h"
#include "prefs/ConsoleFont.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"

#include <gtest/gtest.h>

namespace prefs::test {
namespace {

const std::filesystem::path kGolden = VELMOR_PREFS_GOLDEN_DIR;

struct TGoldenCase {
    const char* Name;
    const char* Input;          // golden file the run starts with; nullptr: no settings file
    const char* LocatedServer;  // executable chosen by the operator during the run, if any
    const char* Expected;
};

void PrintTo(const TGoldenCase& c, std::ostream* out)
{
    *out << c.Name;
}

void RunProgramOnce(const std::string& settingsPath, const char* locatedServer)
{
    TSettingsFile settings(settingsPath);
    ASSERT_FALSE(settings.OpenError());
    const TConsoleFontReading font = ReadConsoleFont(settings);
    ASSERT_FALSE(font.StyleError);
    WriteConsoleFont(settings, font.Font);
    if (locatedServer) {
        settings.WriteString(kServerSection, kExePathKey, locatedServer);
        settings.UpdateFile();
    }
    settings.UpdateFile();
}

class GoldenFileTest : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(GoldenFileTest, RunWritesExpectedBytes)
{
    const TGoldenCase& c = GetParam();
    TTempFolder folder;
    const std::string path = folder.File("VelmorWrapper.ini");
    if (c.Input)
        std::filesystem::copy_file(kGolden / c.Input, path);

    RunProgramOnce(path, c.LocatedServer);
    const std::string expected = ReadBytes(kGolden / c.Expected);
    EXPECT_EQ(ReadBytes(path), expected);

    // The written form is canonical: a further plain run leaves it byte for byte.
    RunProgramOnce(path, nullptr);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenFileTest,
    ::testing::Values(
        // Five lines: header, the three font entries, one empty line; no "Server" section.
        TGoldenCase{"FirstRunWithoutFile", nullptr, nullptr, "first-run.ini"},
        TGoldenCase{"ServerLocatedInLaterRun", "first-run.ini", "/opt/velmor/velmor-server", "server-located.ini"},
        // Lower-case names are found; the font keys take the program's form, "exepath" keeps its own.
        TGoldenCase{"LowerCaseNames", "lower-case.in.ini", nullptr, "lower-case.out.ini"},
        // Byte-order mark, comments, stray lines, a header with a trailing comment, mixed line
        // ends, duplicate sections and keys, bare lines and a last line without line end.
        TGoldenCase{"HandEditedFile", "hand-edited.in.ini", nullptr, "hand-edited.out.ini"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace prefs::test
