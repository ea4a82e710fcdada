#include "FormTestSupport.h"

#include "app-win32/CommandIds.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <string>

using namespace win32app::test;

namespace {

std::string settingsWithFont(const std::string& face, int size, const std::string& style)
{
    return "[Window]\r\nFontName=" + face + "\r\nFontSize=" + std::to_string(size) + "\r\nFontStyle=" + style
        + "\r\n\r\n";
}

constexpr char MissingFace[] = "Velmor No Such Face";

int CALLBACK keepFirstProportional(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM face)
{
    if (!(type & TRUETYPE_FONTTYPE) || (font->lfPitchAndFamily & 3) != VARIABLE_PITCH || font->lfFaceName[0] == L'@')
        return 1;
    *reinterpret_cast<std::wstring*>(face) = font->lfFaceName;
    return 0;
}

// A proportional TrueType face this system has, in UTF-8.
std::string installedProportionalFace()
{
    std::wstring face;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    const HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &all, keepFirstProportional, reinterpret_cast<LPARAM>(&face), 0);
    ::ReleaseDC(nullptr, screen);
    return platform::win32::utf8FromWide(face);
}

HWND consoleView(TStartedForm& started)
{
    return started.Form().MainMemo->Handle();
}

} // namespace

// A proportional face the operator chose is the face shown after a restart, not a fixed-pitch one
// the system would rather give a console; the settings come back as they were.
TEST(ConsoleFontTest, AnInstalledProportionalFaceIsTheFaceShownAtStart)
{
    const std::string face = installedProportionalFace();
    ASSERT_FALSE(face.empty()) << "this system has no proportional face";
    const std::string settings = settingsWithFont(face, 12, "[fsBold]");
    TSettingsFolder folder(settings);
    {
        TStartedForm started(folder);
        const TRealizedFont font = RealizedFont(consoleView(started));
        EXPECT_EQ(platform::win32::utf8FromWide(font.Face), face);
        EXPECT_GE(font.Metrics.tmWeight, FW_BOLD);
        EXPECT_TRUE(font.Metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "a fixed-pitch face"; // set: variable
        // Where the system's font mapper weighs a pitch above the name, a fixed pitch asked for
        // would give another face.
        EXPECT_EQ(LogicalFont(consoleView(started)).lfPitchAndFamily & 3, DEFAULT_PITCH);
    }
    EXPECT_EQ(folder.SettingsBytes(), settings);
}

// For a face that is not installed the system stands in with a fixed-pitch face; the stored
// name stays.
TEST(ConsoleFontTest, AMissingFaceIsStoodInForByAFixedPitchFace)
{
    const std::string settings = settingsWithFont(MissingFace, 8, "[]");
    TSettingsFolder folder(settings);
    {
        TStartedForm started(folder);
        const TRealizedFont font = RealizedFont(consoleView(started));
        EXPECT_FALSE(font.Metrics.tmPitchAndFamily & TMPF_FIXED_PITCH)
            << "stood in for by " << platform::win32::utf8FromWide(font.Face) << ", a proportional face";
    }
    EXPECT_EQ(folder.SettingsBytes(), settings);
}

// OK in the font dialog with nothing changed keeps the stored font, also when its face is missing
// and the dialog opened on another one; after a restart the view has that font again.
TEST(ConsoleFontTest, OkInTheFontDialogWithoutAChangeKeepsTheStoredFont)
{
    struct Case {
        const char* face;
        int size;
        const char* style;
    };
    const std::string installed = installedProportionalFace();
    for (const Case& c : {Case{MissingFace, 8, "[]"}, Case{installed.c_str(), 12, "[fsBold,fsItalic]"}}) {
        SCOPED_TRACE(c.face);
        const std::string settings = settingsWithFont(c.face, c.size, c.style);
        TSettingsFolder folder(settings);
        LOGFONTW before{};
        {
            TStartedForm started(folder);
            before = LogicalFont(consoleView(started));
            PressOkInNextDialog();
            ::SendMessageW(started.Form().Window, WM_COMMAND, IDM_FONT, 0);
            EXPECT_EQ(folder.SettingsBytes(), settings) << "stored at OK";
            EXPECT_EQ(std::wstring(LogicalFont(consoleView(started)).lfFaceName), before.lfFaceName);
        }
        TStartedForm restarted(folder);
        const LOGFONTW after = LogicalFont(consoleView(restarted));
        EXPECT_EQ(std::wstring(after.lfFaceName), before.lfFaceName);
        EXPECT_EQ(after.lfHeight, before.lfHeight);
    }
}
