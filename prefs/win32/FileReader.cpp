#include "prefs/FileReader.h"

#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"

#include <cstdint>
#include <windows.h>

namespace prefs {

namespace {

using TOutcome = TFileReadResult::TOutcome;

bool IsNotFound(DWORD error) noexcept
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsDirectory(const std::wstring& path) noexcept
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TFileReadResult Unreadable(DWORD error)
{
    return {TOutcome::Unreadable, {}, platform::systemErrorText(static_cast<int>(error))};
}

} // namespace

TFileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, TFileCalls& calls)
{
    const std::wstring widePath = platform::win32::wideFromUtf8(path);
    platform::win32::UniqueHandle file(calls.Open(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    if (!file) {
        const DWORD error = ::GetLastError();
        // A folder cannot be opened as a file: the open says "access denied".
        if (IsNotFound(error) || IsDirectory(widePath))
            return {TOutcome::Missing, {}, {}};
        return Unreadable(error);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        return Unreadable(::GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > maxSize)
        return {TOutcome::TooLarge, {}, {}};
    std::string bytes;
    if (!ReadToEnd(calls, file.get(), bytes, maxSize))
        return Unreadable(::GetLastError());
    if (bytes.size() > maxSize)
        return {TOutcome::TooLarge, {}, {}};
    return {TOutcome::Read, std::move(bytes), {}};
}

bool SomethingAt(const std::string& path, int& error)
{
    error = 0;
    if (::GetFileAttributesW(platform::win32::wideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (const DWORD failure = ::GetLastError(); !IsNotFound(failure))
        error = static_cast<int>(failure);
    return false;
}

} // namespace prefs
