#pragma once

#include "prefs/FileCalls.h"

#include <string>
#include <string_view>

namespace prefs {

// Replaces the file at path with bytes so that the file on disk is always either the whole old
// content or the whole new one. The new content goes to a temporary file in the same folder,
// reaches the disk, and then takes the file's place by rename; symbolic links at path are
// followed, also to a file that does not exist yet, so every link stays (a hard link is split).
// An existing file that this process may not write is never replaced. Only when the folder does
// not allow a new file is an existing file rewritten in place, and then its old bytes are put
// back if the rewrite fails. A successful rename removes the temporaries that writes cut short
// left beside the file.
// Failure: std::runtime_error with the text: Cannot create file "<path>". <system's reason>
void ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileCalls& calls);

// The error text of a failed write to the file at path.
std::string CannotCreateFileText(const std::string& path, std::string_view reason);

} // namespace prefs
