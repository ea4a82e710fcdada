#include "platform/ExecutablePath.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <system_error>

namespace platform {

namespace {

std::wstring ExecutableFile()
{
    // GetModuleFileNameW does not say how long the path is, so grow the buffer until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "GetModuleFileNameW");
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ExecutableFolder()
{
    std::wstring path = ExecutableFile();
    path.erase(path.find_last_of(L"\\:") + 1);
    return win32::utf8FromWide(path);
}

} // namespace platform
