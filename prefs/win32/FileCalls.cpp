#include "prefs/FileCalls.h"

#include <windows.h>

namespace prefs {

void* TFileCalls::Open(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition)
{
    return ::CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool TFileCalls::Read(void* file, void* buffer, std::uint32_t count, std::uint32_t& done)
{
    DWORD read = 0;
    const bool ok = ::ReadFile(file, buffer, count, &read, nullptr);
    done = read;
    return ok;
}

bool TFileCalls::Write(void* file, const void* buffer, std::uint32_t count, std::uint64_t offset, std::uint32_t& done)
{
    // On a handle opened for synchronous use the OVERLAPPED only carries the offset.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const bool ok = ::WriteFile(file, buffer, count, &written, &at);
    done = written;
    return ok;
}

bool TFileCalls::SetEnd(void* file, std::uint64_t length)
{
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

bool TFileCalls::Flush(void* file)
{
    return ::FlushFileBuffers(file);
}

bool TFileCalls::Replace(const wchar_t* replaced, const wchar_t* replacement)
{
    // Whatever of the old file's attributes and security cannot be carried over does not stop
    // the replacement.
    return ::ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool TFileCalls::Move(const wchar_t* from, const wchar_t* to)
{
    return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool ReadToEnd(TFileCalls& calls, void* file, std::string& bytes, std::size_t maxSize)
{
    char buffer[16384];
    while (bytes.size() <= maxSize) {
        std::uint32_t count = 0;
        if (!calls.Read(file, buffer, sizeof buffer, count))
            return false;
        if (count == 0)
            return true;
        bytes.append(buffer, count);
    }
    return true;
}

TFileCalls& TFileCalls::System()
{
    static TFileCalls calls;
    return calls;
}

} // namespace prefs
