#pragma once

#include <string>

namespace window {

// The folder the server starts in: its path up to and including the last separator ("/"; on
// Windows also "\" and the ":" after a drive letter, so that "C:velmor.exe" starts in drive C's
// current folder), or empty when the path has none, for the program's own current folder.
std::string WorkingDirectoryOf(const std::string& path);

} // namespace window
