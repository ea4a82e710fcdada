#pragma once

#include "platform/Pipe.h"

#include <cstddef>
#include <memory>
#include <span>

namespace platform {

enum class PipeState {
    Data,   // at least one byte has come
    Empty,  // nothing has come, a writer is left
    Failed  // no writer left and nothing to read, or not a valid pipe end
};

// A pipe for a child's standard output or error. The child gets `write`, an ordinary blocking end
// in byte mode; `read` is for a PipeReader: on POSIX it does not block, on Windows it is the
// overlapped end of a named pipe of its own that only this machine may open. Neither end is
// inherited unless it is handed over as a standard stream. Throws std::system_error.
Pipe makePipeForReader();

// Takes what has come into a pipe made by makePipeForReader() without waiting, and is what a
// worker thread's TThread::Pause waits on until there is something to take. On Windows a read of
// up to bufferSize bytes is kept under way on the pipe, so that each chunk costs the one read
// that brings it. Owns the read end; on Windows the read under way is cancelled and waited for
// when the reader goes. Throws std::system_error when it cannot be made.
class PipeReader {
public:
    PipeReader(PipeEnd end, std::size_t bufferSize);
    ~PipeReader();
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    struct Taken {
        PipeState state;
        // Above 0 bytes exactly when state is Data; valid until the next take().
        std::span<const char> bytes;
    };
    // What has come, at most bufferSize bytes: Data; Empty while a writer is left; Failed once no
    // writer is left and nothing is left to read, or when the end is no pipe's. What was written
    // before something that this thread has since seen in a wait (a process's end, say) is there
    // to take: a read that data ended is over before a later wait of its thread returns.
    Taken take() noexcept;

    // Set whenever take() may have something to say: on POSIX the read end itself (readable), on
    // Windows an event that the read under way sets when it is over.
    const SystemHandle& readySignal() const noexcept;

private:
    struct Reading;
    PipeEnd end_;
    std::unique_ptr<Reading> reading_;
};

} // namespace platform
