#include "platform/SystemError.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace platform {

int lastSystemError() noexcept
{
    return static_cast<int>(::GetLastError());
}

std::string systemErrorText(int error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return "System error " + std::to_string(static_cast<DWORD>(error));
    std::wstring message(text, length);
    ::LocalFree(text);
    // The system's messages end in a line break, which the boxes and lines they go into add themselves.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return win32::utf8FromWide(message);
}

std::string systemErrorText(int error, std::string_view subject)
{
    // Fetched with the inserts left as they are, since the system would read an argument for
    // every insert a text holds; only "%1" names the subject.
    std::string text = systemErrorText(error);
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + subject.size()))
        text.replace(at, 2, subject);
    return text;
}

void reportSystemError(std::string_view what, int error)
{
    std::fprintf(stderr, "VelmorWrapper: %.*s: %s\n", static_cast<int>(what.size()), what.data(),
        systemErrorText(error).c_str());
}

} // namespace platform
