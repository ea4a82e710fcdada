#include "app-win32/ConsoleFontMapping.h"

#include "platform/win32/WideText.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace win32app {

using prefs::TFontStyle;

LOGFONTW LogFontFor(const prefs::TConsoleFontSettings& settings, const LOGFONTW& base, int dpi)
{
    LOGFONTW font = base;
    const std::wstring face = platform::win32::wideFromUtf8(settings.FaceName);
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
    face.copy(font.lfFaceName, std::min(face.size(), std::size(font.lfFaceName) - 1));
    // A negative height asks for the character height, which is what a size in points means.
    font.lfHeight = -::MulDiv(settings.Size, dpi, 72);
    font.lfWidth = 0;
    font.lfWeight = settings.Style.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = settings.Style.Contains(TFontStyle::fsItalic);
    font.lfUnderline = settings.Style.Contains(TFontStyle::fsUnderline);
    font.lfStrikeOut = settings.Style.Contains(TFontStyle::fsStrikeOut);
    return font;
}

prefs::TConsoleFontSettings SettingsFor(const LOGFONTW& font, int dpi)
{
    prefs::TConsoleFontSettings settings;
    settings.FaceName = platform::win32::utf8FromWide(font.lfFaceName);
    // LogFontFor's heights back to points: a size of zero or below gave a height of zero or above.
    settings.Size = font.lfHeight < 0 ? ::MulDiv(-font.lfHeight, 72, dpi) : -::MulDiv(font.lfHeight, 72, dpi);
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

LOGFONTW DesignConsoleFont(int dpi)
{
    LOGFONTW font{};
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    prefs::TConsoleFontSettings design;
    design.Size = 10;
    return LogFontFor(design, font, dpi);
}

} // namespace win32app
