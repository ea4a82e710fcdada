#pragma once

#include "prefs/FileCalls.h"

#include <cstddef>
#include <string>

namespace prefs {

struct TFileReadResult {
    enum class TOutcome {
        Missing,    // nothing of that name, or a directory in its place
        Read,       // Bytes holds the whole file
        TooLarge,   // the file is larger than the most the caller takes; it was not read
        Unreadable  // something is there but could not be read; Reason says why
    };
    TOutcome Outcome = TOutcome::Missing;
    std::string Bytes;
    std::string Reason;
};

// Reads the whole regular file at path, unless it holds more than maxSize bytes: its size is
// looked at before anything is read, and a file that grows while it is read stops the reading
// once it has passed maxSize. While it reads, other readers may open the file and writers may not.
TFileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, TFileCalls& calls);

// Whether anything at all stands at path, a dangling link included. When the system cannot
// tell, returns false and sets error to the system's error number.
bool SomethingAt(const std::string& path, int& error);

} // namespace prefs
