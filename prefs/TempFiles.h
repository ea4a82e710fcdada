#pragma once

#include <string>
#include <string_view>

namespace prefs {

// The hidden files through which the settings file is replaced are named "." + name + "." and
// eight ASCII letters or digits, beside the file called name. A write holds an exclusive flock()
// on its temporary file until the file has taken its place, so one of these that nobody holds
// is left over from a write that was cut short.

// A fresh name for a temporary file beside the file called name.
std::string TempFileName(std::string_view name);

// Removes from folder ("" for the current one) the temporary files for name that nobody holds:
// regular files of exactly that pattern, nothing in subfolders. Best effort: what cannot be
// removed now is tried again at the next write.
void RemoveLeftoverTempFiles(const std::string& folder, std::string_view name);

} // namespace prefs
