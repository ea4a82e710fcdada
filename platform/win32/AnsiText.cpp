#include "platform/AnsiText.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

using win32::checkedLength;

namespace {

// The UTF-16 form of utf8, or nothing when utf8 is not valid UTF-8.
std::optional<std::wstring> exactWideFromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int length = checkedLength(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), needed);
    return wide;
}

// wide in the ANSI code page; `exact` turns false when a character became the stand-in.
std::string ansiFromWide(std::wstring_view wide, bool& exact)
{
    exact = true;
    if (wide.empty())
        return {};
    const int length = checkedLength(wide.size());
    // Best-fit mapping would turn a character into a look-alike (a "C" for a "Ĉ"), which names
    // another file; the stand-in and the flag do not work with UTF-8 as the ANSI code page.
    const bool utf8Page = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8Page ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedStandIn = FALSE;
    BOOL* const standIn = utf8Page ? nullptr : &usedStandIn;
    const int needed = ::WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, standIn);
    std::string ansi(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_ACP, flags, wide.data(), length, ansi.data(), needed, nullptr, standIn);
    exact = !usedStandIn;
    return ansi;
}

} // namespace

std::string utf8FromAnsi(std::string_view ansi)
{
    if (ansi.empty())
        return {};
    const int length = checkedLength(ansi.size());
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), needed);
    return win32::utf8FromWide(wide);
}

std::string ansiFromUtf8(std::string_view utf8)
{
    bool exact = true;
    return ansiFromWide(win32::wideFromUtf8(utf8), exact);
}

std::optional<std::string> exactAnsiFromUtf8(std::string_view utf8)
{
    const std::optional<std::wstring> wide = exactWideFromUtf8(utf8);
    if (!wide)
        return std::nullopt;
    bool exact = true;
    std::string ansi = ansiFromWide(*wide, exact);
    if (!exact)
        return std::nullopt;
    return ansi;
}

bool isAnsiText(std::string_view bytes)
{
    if (bytes.empty())
        return true;
    return ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), checkedLength(bytes.size()), nullptr, 0) != 0;
}

} // namespace platform
