#include "app-win32/ConsoleFontMapping.h"

#include "platform/SystemError.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace win32app {

using prefs::TFontStyle;

namespace {

int CALLBACK noteCharSet(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM charSets)
{
    auto& sets = *reinterpret_cast<std::vector<BYTE>*>(charSets);
    if (std::ranges::find(sets, font->lfCharSet) == sets.end())
        sets.push_back(font->lfCharSet);
    return 1;
}

// A size in points as a GDI height: a negative height asks for the character height, which is
// what a size in points means. A size of zero or below gives a height of zero or above.
LONG heightFor(int points, int dpi)
{
    return -::MulDiv(points, dpi, 72);
}

int pointsFor(LONG height, int dpi)
{
    return height < 0 ? ::MulDiv(-height, 72, dpi) : -::MulDiv(height, 72, dpi);
}

} // namespace

std::vector<BYTE> InstalledCharSets(const wchar_t* face)
{
    std::vector<BYTE> charSets;
    if (!*face)
        return charSets;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, face, std::size(wanted.lfFaceName) - 1);
    const HDC screen = ::GetDC(nullptr);
    if (!screen) {
        platform::reportSystemError("Looking for the console font", platform::lastSystemError());
        return charSets;
    }
    ::EnumFontFamiliesExW(screen, &wanted, noteCharSet, reinterpret_cast<LPARAM>(&charSets), 0);
    ::ReleaseDC(nullptr, screen);
    return charSets;
}

LOGFONTW LogFontFor(const prefs::TConsoleFontSettings& settings, const LOGFONTW& base, int dpi)
{
    LOGFONTW font = base;
    const std::wstring face = platform::win32::wideFromUtf8(settings.FaceName);
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
    face.copy(font.lfFaceName, std::min(face.size(), std::size(font.lfFaceName) - 1));
    font.lfHeight = heightFor(settings.Size, dpi);
    font.lfWidth = 0;
    font.lfWeight = settings.Style.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = settings.Style.Contains(TFontStyle::fsItalic);
    font.lfUnderline = settings.Style.Contains(TFontStyle::fsUnderline);
    font.lfStrikeOut = settings.Style.Contains(TFontStyle::fsStrikeOut);
    // The font mapper weighs pitch, family and script above the face name: asked for a fixed pitch,
    // it shows a fixed-pitch face in place of a proportional one that is installed.
    const std::vector<BYTE> charSets = InstalledCharSets(font.lfFaceName);
    if (charSets.empty()) {
        // A stand-in for a missing face: a fixed-pitch one, as a console has.
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    } else {
        font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        if (std::ranges::find(charSets, font.lfCharSet) == charSets.end())
            font.lfCharSet = charSets.front();
    }
    return font;
}

prefs::TConsoleFontSettings SettingsFor(const LOGFONTW& font, int dpi)
{
    prefs::TConsoleFontSettings settings;
    settings.FaceName = platform::win32::utf8FromWide(font.lfFaceName);
    settings.Size = pointsFor(font.lfHeight, dpi);
    if (font.lfWeight > FW_NORMAL)
        settings.Style.Include(TFontStyle::fsBold);
    if (font.lfItalic)
        settings.Style.Include(TFontStyle::fsItalic);
    if (font.lfUnderline)
        settings.Style.Include(TFontStyle::fsUnderline);
    if (font.lfStrikeOut)
        settings.Style.Include(TFontStyle::fsStrikeOut);
    return settings;
}

LOGFONTW FontAtDpi(const LOGFONTW& font, int fromDpi, int toDpi)
{
    if (fromDpi == toDpi)
        return font;
    LOGFONTW scaled = font;
    // Through whole points, as the settings keep the size: a move there and back gives the same height.
    scaled.lfHeight = heightFor(pointsFor(font.lfHeight, fromDpi), toDpi);
    return scaled;
}

LOGFONTW DesignConsoleFont(int dpi)
{
    LOGFONTW font{};
    font.lfCharSet = ANSI_CHARSET;
    prefs::TConsoleFontSettings design;
    design.Size = 10;
    return LogFontFor(design, font, dpi);
}

} // namespace win32app
