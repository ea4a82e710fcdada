#pragma once

#include "platform/SystemTypes.h"

#include <optional>
#include <string>
#include <utility>

namespace platform {

// An exclusive lock on a file, which marks the one copy of the program that works on something
// (a settings file). This process alone holds it while the object lives, and the system lets it go
// when the process ends, however it ends: a crash or a kill leaves nothing that stops the next
// taker. On POSIX the file stays in its place afterwards (an flock on it); on Windows it is open
// without sharing, and the system removes it with that handle. Move-only.
class InstanceLock {
public:
    // Opens the file at path (UTF-8), making it when it is missing, and locks it without waiting.
    // None when another holder has it: another process, or another lock of this one. Throws
    // std::system_error with the system's error when the file cannot be opened or locked for any
    // other reason (a folder that takes no new file, a missing folder, a file system without locks).
    static std::optional<InstanceLock> tryTake(const std::string& path);

    InstanceLock(InstanceLock&&) noexcept = default;
    InstanceLock& operator=(InstanceLock&&) noexcept = default;

private:
    explicit InstanceLock(SystemHandle file) : file_(std::move(file)) {}

    SystemHandle file_;
};

// The path of a file as the system names it, the same for every spelling of its folder: the folder
// with links, "." and ".." resolved (on Windows also in the case and the drive or share name the
// system gives it), and the file's own name as it is. path unchanged when its folder cannot be
// resolved (it does not exist).
std::string canonicalFilePath(const std::string& path);

} // namespace platform
