#pragma once

#include <string>
#include <string_view>

namespace prefs {

// The error text of a failed write to the file at path: Cannot create file "<path>". <reason>
std::string CannotCreateFileText(const std::string& path, std::string_view reason);

// A failed write whose undoing failed too: the write's error text, then what was left behind.
std::string OldContentNotRestoredText(const std::string& path, std::string_view reason, std::string_view restoreReason);
std::string TempFileNotRemovedText(
    const std::string& path, std::string_view reason, const std::string& tempPath, std::string_view removeReason);

// The error text of a file that exists but could not be read: Cannot open file "<path>". <reason>
std::string CannotOpenFileText(const std::string& path, std::string_view reason);

} // namespace prefs
