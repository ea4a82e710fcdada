#pragma once

#include "prefs/FileCalls.h"

#include <string>
#include <string_view>

namespace prefs {

// Replaces the file at path with bytes so that the file on disk is always either the whole old
// content or the whole new one. The new content goes to a temporary file in the same folder,
// reaches the disk, and then takes the file's place (rename on POSIX; on Windows ReplaceFileW,
// or MoveFileExW when there is no file yet). The new file keeps the old one's permissions (POSIX)
// or attributes and security (Windows).
// An existing file that this process may not write (a read-only file) is never replaced. Only
// when the folder does not allow a new file is an existing file rewritten in place, and then its
// old bytes are put back if the rewrite fails. A successful write removes the temporaries that
// writes cut short left beside the file.
// POSIX: symbolic links at path are followed, also to a file that does not exist yet, so every
// link stays (a hard link is split).
// Failure: std::runtime_error with the text: Cannot create file "<path>". <system's reason>
void ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileCalls& calls);

} // namespace prefs
