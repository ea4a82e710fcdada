#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace prefs {

// What is plainly not a settings file is left alone: such a file is reported and never replaced.
// A settings file holds a few hundred bytes; more than this is something else in its place.
inline constexpr std::size_t kMaxSettingsFileSize = 1024 * 1024;
inline constexpr std::string_view kTooLargeReason = "The file is larger than 1 MiB, so it is not a settings file";

// Why the bytes of a settings file are no settings text, or nothing when they may be: UTF-16,
// NUL bytes, or bytes that are no text in the system's 8-bit encoding (platform/AnsiText.h).
std::optional<std::string> WhyNotSettingsText(std::string_view bytes);

} // namespace prefs
