#pragma once

#include <string>
#include <string_view>

namespace prefs {

// The files through which the settings file is replaced are named "." + name + "." and eight
// ASCII letters or digits, beside the file called name. A write keeps its temporary file locked
// against other openers (an exclusive flock() on POSIX, a handle that shares nothing on Windows)
// until the file takes its place, so one of these that nobody holds is left over from a write
// that was cut short.

// A fresh name for a temporary file beside the file called name.
std::string TempFileName(std::string_view name);

// Whether entry, a name in a folder, is one of the temporary files for name.
bool IsTempFileName(std::string_view entry, std::string_view name);

// Removes from folder ("" for the current one) the temporary files for name that nobody holds:
// regular files of exactly that pattern, nothing in subfolders. Best effort: what cannot be
// removed now is tried again at the next write.
void RemoveLeftoverTempFiles(const std::string& folder, std::string_view name);

} // namespace prefs
