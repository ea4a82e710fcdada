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
// How a stop asks the server to end before it is killed; each written only once the operator has
// changed it. StopCommand, then StopCommand2, StopCommand3, ...: lines sent as if typed, in order.
inline constexpr std::string_view kStopCommandKey = "StopCommand";
// "1": the system's request to end (SIGTERM; Ctrl+C on Windows).
inline constexpr std::string_view kStopSignalKey = "StopSignal";
// Seconds to wait for the server to end by itself before the kill.
inline constexpr std::string_view kStopWaitSecondsKey = "StopWaitSeconds";
// What follows the server's path on its command line.
inline constexpr std::string_view kArgumentsKey = "Arguments";

inline constexpr std::string_view kWindowSection = "Window";
inline constexpr std::string_view kFontNameKey = "FontName";
inline constexpr std::string_view kFontSizeKey = "FontSize";
inline constexpr std::string_view kFontStyleKey = "FontStyle";

} // namespace prefs
