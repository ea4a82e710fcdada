#pragma once

#include "prefs/FileCalls.h"

#include <string>

namespace prefs {

struct TFileReadResult {
    enum class TOutcome {
        Missing,    // nothing of that name, or a directory in its place
        Read,       // Bytes holds the whole file
        Unreadable  // something is there but could not be read; Reason says why
    };
    TOutcome Outcome = TOutcome::Missing;
    std::string Bytes;
    std::string Reason;
};

// Reads the whole regular file at path. While it reads, other readers may open the file and
// writers may not.
TFileReadResult ReadWholeFile(const std::string& path, TFileCalls& calls);

// Whether anything at all stands at path, a dangling link included. When the system cannot
// tell, returns false and sets error to the system's error number.
bool SomethingAt(const std::string& path, int& error);

} // namespace prefs
