#pragma once

#include <string_view>

namespace prefs {

// The settings file's name and the names of its sections and keys, always written in this case.
inline constexpr std::string_view kSettingsFileName = "VelmorWrapper.ini";

inline constexpr std::string_view kServerSection = "Server";
inline constexpr std::string_view kExePathKey = "ExePath";
// "1" when a server that ends by itself is started again; written only once the operator chose.
inline constexpr std::string_view kRestartOnEndKey = "RestartOnEnd";
// "1" when every run keeps a log file; written only once the operator has changed it.
inline constexpr std::string_view kKeepLogKey = "KeepLog";

inline constexpr std::string_view kWindowSection = "Window";
inline constexpr std::string_view kFontNameKey = "FontName";
inline constexpr std::string_view kFontSizeKey = "FontSize";
inline constexpr std::string_view kFontStyleKey = "FontStyle";

} // namespace prefs
