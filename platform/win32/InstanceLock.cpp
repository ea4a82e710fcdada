#include "platform/InstanceLock.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <system_error>

namespace platform {

std::optional<InstanceLock> InstanceLock::tryTake(const std::string& path)
{
    // Without sharing, every other open of the file fails while this handle is open, and the
    // system closes it when the process ends, TerminateProcess included. Deleted with the handle
    // (which takes the right to delete), so that no file is left beside the settings: an uninstall
    // finds only what it knows.
    HANDLE file = ::CreateFileW(win32::wideFromUtf8(path).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            return std::nullopt;
        throw std::system_error(static_cast<int>(error), std::system_category(), path);
    }
    return InstanceLock(win32::UniqueHandle(file));
}

std::string canonicalFilePath(const std::string& path)
{
    const std::wstring wide = win32::wideFromUtf8(path);
    const std::size_t separator = wide.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring::npos ? L"." : wide.substr(0, separator + 1);
    const std::wstring name = separator == std::wstring::npos ? wide : wide.substr(separator + 1);
    // The folder itself, opened for nothing but its name; backup semantics let a folder be opened.
    win32::UniqueHandle opened(::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened)
        return path;
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(opened.get(), resolved.data(),
            static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return path;
        if (length < resolved.size()) {
            resolved.resize(length);
            break;
        }
        // Too small: length is the size needed, with the terminating null.
        resolved.resize(length);
    }
    if (!resolved.ends_with(L'\\'))
        resolved += L'\\';
    return win32::utf8FromWide(resolved + name);
}

} // namespace platform
