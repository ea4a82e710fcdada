#include "platform/OutputFile.h"

#include "platform/win32/WideText.h"

#include <algorithm>
#include <system_error>
#include <windows.h>

namespace platform {

OutputFile::OutputFile(const std::string& path, Mode mode)
{
    // Others may read the file while it is written: an operator follows a log as it grows.
    HANDLE file = CreateFileW(win32::wideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        mode == Mode::CreateNew ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), path);
    handle_ = win32::UniqueHandle(file);
}

OutputFile::~OutputFile() = default;

void OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_.get(), bytes.data(), chunk, &written, nullptr))
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "WriteFile");
        bytes.remove_prefix(written);
    }
}

void OutputFile::close()
{
    HANDLE file = handle_.release();
    if (!CloseHandle(file))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CloseHandle");
}

bool OutputFile::isFileExists(int systemError)
{
    return systemError == ERROR_FILE_EXISTS || systemError == ERROR_ALREADY_EXISTS;
}

} // namespace platform
