#include "platform/Pipe.h"

#include "platform/SystemError.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace platform {
namespace {

[[noreturn]] void throwLastError(const char* what)
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

DWORD clampedSize(std::size_t size)
{
    return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
}

} // namespace

Pipe makePipe()
{
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // No security attributes: neither end is inheritable. ServerProcess::launch lets the server
    // inherit its own three ends alone.
    if (!::CreatePipe(&readEnd, &writeEnd, nullptr, 0))
        throwLastError("Cannot create a pipe");
    return Pipe{PipeEnd(readEnd), PipeEnd(writeEnd)};
}

PipeEnd duplicatePipeEnd(const PipeEnd& end)
{
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, end.get(), self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        throwLastError("Cannot duplicate a pipe end");
    return PipeEnd(copy);
}

std::size_t readPipe(const PipeEnd& end, std::span<char> buffer) noexcept
{
    DWORD count = 0;
    if (!::ReadFile(end.get(), buffer.data(), clampedSize(buffer.size()), &count, nullptr))
        return 0;
    return count;
}

void setNonBlocking(const PipeEnd& end)
{
    // Anonymous pipes are named pipes underneath, and take the named pipes' no-wait mode.
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (!::SetNamedPipeHandleState(end.get(), &mode, nullptr, nullptr))
        throwLastError("Cannot set a pipe to non-blocking");
}

std::size_t writePipeSome(const PipeEnd& end, std::string_view data)
{
    // In no-wait mode Windows writes what fits of a larger write, while Wine writes a piece only
    // when all of it fits. Smaller pieces after a refused one find the room either way.
    DWORD piece = clampedSize(std::min<std::size_t>(data.size(), 65536));
    for (;;) {
        DWORD count = 0;
        if (!::WriteFile(end.get(), data.data(), piece, &count, nullptr))
            throwLastError("Cannot write to the server");
        if (count > 0 || piece <= 1)
            return count;
        piece = std::max<DWORD>(piece / 16, 1);
    }
}

} // namespace platform
