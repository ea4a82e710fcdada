/*
 * Checks how the console font is read from the "Window" section of a settings file and how it is
 * written back, with each test working in a fresh temporary folder. The parameterised read test
 * puts raw bytes on disk, reads them through a TSettingsFile and compares face, size, style and
 * style error one by one. The write tests set the entries in memory first and call UpdateFile
 * before they compare the bytes on disk. The limit of 31 characters for the face name is checked
 * on both paths and on CutFaceName directly.
 */
#include "PrefsTestSupport.h"
#include "platform/AnsiText.h"
#include "prefs/ConsoleFont.h"

#include <gtest/gtest.h>

namespace prefs::test {
namespace {

using enum TFontStyle;

struct TFontCase {
    const char* Name;
    std::string Window;  // lines of section "Window" in the file; empty: no such section
    TConsoleFontSettings Expected;
    // An empty text means that no error is expected, because the test reads a missing StyleError
    // as "".
    const char* StyleError;
};

void PrintTo(const TFontCase& c, std::ostream* out)
{
    *out << c.Name;
}

// 26 capitals and 5 small letters make exactly 31 characters, so whatever a test appends to this
// must be cut off again.
const std::string k31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
// A name of characters that take two bytes each in UTF-8.
std::string TwoByteName(int characters)
{
    // Forty such characters are 80 bytes and the 31 that are kept are 62; a limit counted in bytes
    // would stop inside the sixteenth character.
    std::string name;
    for (int i = 0; i < characters; ++i)
        name += "\xC3\xA9";
    return name;
}

class ConsoleFontReadTest : public ::testing::TestWithParam<TFontCase> {};

TEST_P(ConsoleFontReadTest, ReadsTheStoredFont)
{
    const TFontCase& c = GetParam();
    TTempFolder folder;
    const std::string path = folder.File("VelmorWrapper.ini");
    // The file holds the system's 8-bit text, as its other programs would write it.
    if (!c.Window.empty())
        WriteBytes(path, "[Window]\r\n" + platform::ansiFromUtf8(c.Window));
    // With an empty Window nothing was written, so the NoFile case reads a path where no file
    // stands and must get Courier New, 8 and no style.
    const TConsoleFontReading reading = ReadConsoleFont(TSettingsFile(path));
    EXPECT_EQ(reading.Font.FaceName, c.Expected.FaceName);
    EXPECT_EQ(reading.Font.Size, c.Expected.Size);
    EXPECT_EQ(reading.Font.Style, c.Expected.Style);
    EXPECT_EQ(reading.StyleError.value_or(""), c.StyleError);
}

INSTANTIATE_TEST_SUITE_P(Stored, ConsoleFontReadTest,
    ::testing::Values(
        TFontCase{"NoFile", "", {"Courier New", 8, {}}, ""},
        TFontCase{"AllSet", "FontName=Lucida Console\r\nFontSize=11\r\nFontStyle=[fsBold,fsItalic]\r\n",
            {"Lucida Console", 11, {fsBold, fsItalic}}, ""},
        TFontCase{"EmptyNameKeepsDesignFace", "FontName=\r\n", {"Courier New", 8, {}}, ""},
        TFontCase{"LongNameCutTo31", "FontName=" + k31 + "fghijklmn\r\n", {k31, 8, {}}, ""},
        TFontCase{"LongUtf8NameCutTo31Characters", "FontName=" + TwoByteName(40) + "\r\n",
            {TwoByteName(31), 8, {}}, ""},
        TFontCase{"HexSize", "FontSize=$A\r\n", {"Courier New", 10, {}}, ""},
        TFontCase{"SizeThatDoesNotConvert", "FontSize=12pt\r\n", {"Courier New", 8, {}}, ""},
        TFontCase{"ZeroAndNegativeSizesKept", "FontSize=-3\r\n", {"Courier New", -3, {}}, ""},
        TFontCase{"LooseStyleText", "FontStyle=fsunderline, fsBOLD, fsbold\r\n",
            {"Courier New", 8, {fsBold, fsUnderline}}, ""},
        TFontCase{"EmptyStyleText", "FontStyle=\r\n", {"Courier New", 8, {}}, ""},
        TFontCase{"UnreadableStyleGivesNoStyle", "FontStyle=[fsBold,fsHeavy]\r\n", {"Courier New", 8, {}},
            "Invalid property element: fsHeavy"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ConsoleFontWriteTest, WriteBackMakesExistingEntriesCanonicalInPlace)
{
    TTempFolder folder;
    const std::string path = folder.File("VelmorWrapper.ini");
    // The section and the "Other" line must keep their spelling and place. The three font entries
    // stay where they are but take the program's key names and value forms: 0xA becomes 10 and the
    // empty name becomes Courier New.
    WriteBytes(path, "[window]\r\nfontstyle=fsitalic,fsbold\r\nFONTSIZE=0xA\r\nfontname=\r\nOther=1\r\n");
    TSettingsFile settings(path);
    WriteConsoleFont(settings, ReadConsoleFont(settings).Font);
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(path),
        "[window]\r\nFontStyle=[fsBold,fsItalic]\r\nFontSize=10\r\nFontName=Courier New\r\nOther=1\r\n\r\n");
}

TEST(ConsoleFontWriteTest, NewEntriesGoInNameSizeStyleOrderWithTheNameCut)
{
    TTempFolder folder;
    TSettingsFile settings(folder.File("VelmorWrapper.ini"));
    WriteConsoleFont(settings, {k31 + "overflow", -2, {fsStrikeOut, fsBold}});
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(folder.File("VelmorWrapper.ini")),
        "[Window]\r\nFontName=" + k31 + "\r\nFontSize=-2\r\nFontStyle=[fsBold,fsStrikeOut]\r\n\r\n");
}

TEST(ConsoleFontWriteTest, CutNeverSplitsACharacter)
{
    const std::string thirtyAscii(30, 'a');
    EXPECT_EQ(CutFaceName(thirtyAscii + "\xE2\x82\xAC\xE2\x82\xAC"), thirtyAscii + "\xE2\x82\xAC");
    // This character takes four bytes in UTF-8 and two units in UTF-16, yet it counts as one: 30
    // letters and this make 31, so nothing is cut.
    EXPECT_EQ(CutFaceName(thirtyAscii + "\xF0\x9F\x98\x80"), thirtyAscii + "\xF0\x9F\x98\x80");
    EXPECT_EQ(CutFaceName(""), "");
}

} // namespace
} // namespace prefs::test
