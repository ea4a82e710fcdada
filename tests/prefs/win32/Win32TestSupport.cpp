// The Win32 form of the file calls that fail on request, and the Win32 error codes for the tests.
#include "PrefsTestSupport.h"

#include <windows.h>

#include <algorithm>

namespace prefs::test {

const TSystemErrors kErrors{
    .AccessDenied = ERROR_ACCESS_DENIED,
    .ReadOnlyMedium = ERROR_WRITE_PROTECT,
    .DiskFull = ERROR_DISK_FULL,
    .DeviceError = ERROR_IO_DEVICE,
    .OtherDevice = ERROR_NOT_SAME_DEVICE,
    // Windows opens no folder as a file, and finds no path through a file.
    .DirectoryInTheWay = ERROR_ACCESS_DENIED,
    .FileInThePath = ERROR_PATH_NOT_FOUND,
};

void* TFaultyCalls::Open(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition)
{
    if (const int error = Injected(disposition == CREATE_NEW ? TCall::OpenNew : TCall::OpenExisting)) {
        ::SetLastError(static_cast<DWORD>(error));
        return INVALID_HANDLE_VALUE;
    }
    return TFileCalls::Open(path, access, share, disposition);
}

bool TFaultyCalls::Read(void* file, void* buffer, std::uint32_t count, std::uint32_t& done)
{
    if (const int error = Injected(TCall::Read)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    return TFileCalls::Read(file, buffer, count, done);
}

bool TFaultyCalls::Write(void* file, const void* buffer, std::uint32_t count, std::uint64_t offset, std::uint32_t& done)
{
    if (const int error = Injected(TCall::Write)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(count, MaxWriteChunk));
    return TFileCalls::Write(file, buffer, chunk, offset, done);
}

bool TFaultyCalls::SetEnd(void* file, std::uint64_t length)
{
    if (const int error = Injected(TCall::SetEnd)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    return TFileCalls::SetEnd(file, length);
}

bool TFaultyCalls::Flush(void* file)
{
    if (const int error = Injected(TCall::Flush)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    return TFileCalls::Flush(file);
}

bool TFaultyCalls::Replace(const wchar_t* replaced, const wchar_t* replacement)
{
    if (BeforeRename)
        BeforeRename();
    if (const int error = Injected(TCall::Rename)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    return TFileCalls::Replace(replaced, replacement);
}

bool TFaultyCalls::Move(const wchar_t* from, const wchar_t* to)
{
    if (BeforeRename)
        BeforeRename();
    if (const int error = Injected(TCall::Rename)) {
        ::SetLastError(static_cast<DWORD>(error));
        return false;
    }
    return TFileCalls::Move(from, to);
}

} // namespace prefs::test
