#pragma once

#include "prefs/FontStyle.h"
#include "prefs/SettingsFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prefs {

// The face the console view is designed with; an empty stored face name keeps it.
inline constexpr std::string_view kDesignFaceName = "Courier New";
inline constexpr std::int32_t kDefaultFontSize = 8;
// A face name holds at most this many characters.
inline constexpr std::size_t kMaxFaceNameLength = 31;

// The console font as the settings file stores it. The face name is UTF-8.
struct TConsoleFontSettings {
    std::string FaceName{kDesignFaceName};
    std::int32_t Size = kDefaultFontSize;  // points; zero and negative sizes are kept as they are
    TFontStyles Style;

    friend bool operator==(const TConsoleFontSettings&, const TConsoleFontSettings&) = default;
};

struct TConsoleFontReading {
    TConsoleFontSettings Font;
    // Set when the stored style text could not be read; the font then has no style.
    std::optional<std::string> StyleError;
};

// The stored font of section "Window": "FontName" (default "Courier New", an empty name keeps
// the design face, a longer name is cut to 31 characters), "FontSize" (default 8) and
// "FontStyle" (default "[]").
TConsoleFontReading ReadConsoleFont(const TSettingsFile& settings);

// Writes "FontName", "FontSize" and "FontStyle" of section "Window", in that order, into memory.
void WriteConsoleFont(TSettingsFile& settings, const TConsoleFontSettings& font);

// The first 31 characters of a UTF-8 face name, never splitting a character.
std::string CutFaceName(std::string_view faceName);

} // namespace prefs
