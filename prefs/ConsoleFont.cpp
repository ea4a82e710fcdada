#include "prefs/ConsoleFont.h"

#include "prefs/SettingsNames.h"

#include <stdexcept>

namespace prefs {

namespace {

constexpr bool IsUtf8Continuation(char c) noexcept
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string CutFaceName(std::string_view faceName)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < faceName.size(); ++i) {
        if (IsUtf8Continuation(faceName[i]))
            continue;
        if (characters == kMaxFaceNameLength)
            return std::string(faceName.substr(0, i));
        ++characters;
    }
    return std::string(faceName);
}

TConsoleFontReading ReadConsoleFont(const TSettingsFile& settings)
{
    TConsoleFontReading reading;
    TConsoleFontSettings& font = reading.Font;

    const std::string faceName = settings.ReadString(kWindowSection, kFontNameKey, kDesignFaceName);
    if (!faceName.empty())
        font.FaceName = CutFaceName(faceName);

    font.Size = settings.ReadInteger(kWindowSection, kFontSizeKey, kDefaultFontSize);

    try {
        font.Style = ParseFontStyles(settings.ReadString(kWindowSection, kFontStyleKey, "[]"));
    } catch (const std::runtime_error& error) {
        reading.StyleError = error.what();
    }
    return reading;
}

void WriteConsoleFont(TSettingsFile& settings, const TConsoleFontSettings& font)
{
    settings.WriteString(kWindowSection, kFontNameKey, CutFaceName(font.FaceName));
    settings.WriteInteger(kWindowSection, kFontSizeKey, font.Size);
    settings.WriteString(kWindowSection, kFontStyleKey, FormatFontStyles(font.Style));
}

} // namespace prefs
