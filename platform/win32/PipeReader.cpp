#include "platform/PipeReader.h"

#include "platform/SystemError.h"
#include "platform/win32/ProcessCalls.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

namespace platform {
namespace {

// What the pipe holds before the child's writes wait: as much as a few chunks.
constexpr DWORD PipeBufferSize = 65536;

[[noreturn]] void throwLastError(const char* what)
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// A name no other pipe has: this process's id and a number of its own. Should another program
// have taken it, the pipe is refused rather than shared (FILE_FLAG_FIRST_PIPE_INSTANCE).
std::wstring uniquePipeName()
{
    static std::atomic<unsigned long> made{0};
    return L"\\\\.\\pipe\\VelmorWrapper-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
        + std::to_wstring(made.fetch_add(1, std::memory_order_relaxed));
}

} // namespace

// The state of the read under way, on the heap so that the system's pointers into it stay valid
// whatever becomes of the reader object.
struct PipeReader::Reading {
    OVERLAPPED overlapped{};
    // Manual-reset: set from the start, and again by every read that is over, until the next
    // ReadFile clears it.
    SystemHandle done;
    std::unique_ptr<char[]> buffer;
    DWORD size = 0;
    bool pending = false;
    bool failureReported = false;
};

Pipe makePipeForReader()
{
    const std::wstring name = uniquePipeName();
    auto& calls = win32::processCalls();
    // Inbound for this end; overlapped, so that a read can be under way while the pump waits for
    // it. Byte mode, and blocking for the child's end, as an anonymous pipe is.
    PipeEnd read(calls.CreateNamedPipe(name.c_str(),
        PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, PipeBufferSize, 0,
        nullptr));
    if (!read)
        throwLastError("Cannot create a pipe for the server's output");
    // The child's end connects at once: the pipe's only instance is listening from its creation.
    // Not inheritable: ServerProcess::launch lets the server alone inherit it. FILE_READ_ATTRIBUTES
    // lets the child ask about its pipe, as it may with an anonymous one.
    PipeEnd write(calls.CreateFile(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!write)
        throwLastError("Cannot open the server's end of its output pipe");
    return Pipe{std::move(read), std::move(write)};
}

PipeReader::PipeReader(PipeEnd end, std::size_t bufferSize)
    : end_(std::move(end))
    , reading_(std::make_unique<Reading>())
{
    reading_->done = SystemHandle(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
    if (!reading_->done)
        throwLastError("Cannot create a pipe reader");
    reading_->overlapped.hEvent = reading_->done.get();
    reading_->size = static_cast<DWORD>(std::min<std::size_t>(bufferSize, MAXDWORD));
    reading_->buffer = std::make_unique<char[]>(reading_->size);
}

PipeReader::~PipeReader()
{
    if (!reading_ || !reading_->pending)
        return;
    // The system writes into the buffer until the read is over, so it goes only after that.
    if (!::CancelIoEx(end_.get(), &reading_->overlapped) && ::GetLastError() != ERROR_NOT_FOUND) {
        reportSystemError("Cannot cancel a read of the server's output", lastSystemError());
        // Left to the system rather than freed under it.
        static_cast<void>(reading_.release());
        return;
    }
    DWORD count = 0;
    // Fails with ERROR_OPERATION_ABORTED, as it should, or with the read's own error.
    ::GetOverlappedResult(end_.get(), &reading_->overlapped, &count, TRUE);
}

PipeReader::Taken PipeReader::take() noexcept
{
    Reading& reading = *reading_;
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        // The read under way, or a new one.
        if (!reading.pending
            && !::ReadFile(end_.get(), reading.buffer.get(), reading.size, nullptr, &reading.overlapped)) {
            error = ::GetLastError();
            if (error != ERROR_IO_PENDING)
                break;
        }
        reading.pending = true;
        DWORD count = 0;
        if (!::GetOverlappedResult(end_.get(), &reading.overlapped, &count, FALSE)) {
            error = ::GetLastError();
            if (error == ERROR_IO_INCOMPLETE)
                return {PipeState::Empty, {}};
            reading.pending = false;
            break;
        }
        reading.pending = false;
        if (count > 0)
            return {PipeState::Data, {reading.buffer.get(), count}};
        // A write of no bytes ends a read with none; the next one waits for real data.
    }
    // ERROR_BROKEN_PIPE: no writer is left and everything has been read, the pipe's normal end.
    if (error != ERROR_BROKEN_PIPE && !reading.failureReported) {
        reading.failureReported = true;
        reportSystemError("Cannot read the server's output", static_cast<int>(error));
    }
    // A failed ReadFile leaves the signal cleared; it must tell the failure to a pause.
    if (!::SetEvent(reading.done.get()))
        reportSystemError("Cannot signal the end of the server's output", lastSystemError());
    return {PipeState::Failed, {}};
}

const SystemHandle& PipeReader::readySignal() const noexcept
{
    return reading_->done;
}

} // namespace platform
