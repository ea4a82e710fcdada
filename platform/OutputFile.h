#pragma once

#include "platform/SystemTypes.h"

#include <string>
#include <string_view>

namespace platform {

// A file that the program writes from its start, front to back: a run's log, a saved console.
// Paths are UTF-8 (the system's bytes on Linux). Every failure throws std::system_error with the
// system's error, so that the caller can say why in words (platform/FailureReason.h).
class OutputFile {
public:
    enum class Mode {
        // Fails with the system's "file exists" error when a file of that name is there.
        CreateNew,
        // Replaces what the file held.
        Replace,
    };
    OutputFile(const std::string& path, Mode mode);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes all of bytes, past short writes and interruptions.
    void write(std::string_view bytes);
    // Closes the file and tells a failure the system reports only then; the destructor of a file
    // still open closes it too, without a word.
    void close();

    // Whether the error is the system's "file exists".
    static bool isFileExists(int systemError);

private:
    SystemHandle handle_;
};

} // namespace platform
