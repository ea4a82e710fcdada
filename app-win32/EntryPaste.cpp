#include "app-win32/EntryPaste.h"

#include <cwchar>
#include <string_view>

namespace win32app {

namespace {

// The clipboard, open until the end of the scope.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : Open(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope()
    {
        if (Open)
            ::CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    const bool Open;
};

// The length of what a single-line edit control pastes of `text`: up to the first LF, without
// the CR before it (as Wine's control does; where a control stops at a lone CR already, this
// counts more, never less, so that no paste is cut).
std::size_t pastedLength(std::wstring_view text)
{
    const std::size_t lineEnd = text.find(L'\n');
    if (lineEnd == std::wstring_view::npos)
        return text.size();
    return lineEnd > 0 && text[lineEnd - 1] == L'\r' ? lineEnd - 1 : lineEnd;
}

} // namespace

std::optional<std::size_t> EntryLengthAfterPaste(HWND edit)
{
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return std::nullopt;
    const OpenClipboardScope clipboard(edit);
    if (!clipboard.Open)
        return std::nullopt;
    const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    const auto* text = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : nullptr;
    if (!text)
        return std::nullopt;
    // Bounded by the block, should its text lack the terminating NUL.
    const std::size_t pasted = pastedLength({text, ::wcsnlen(text, ::GlobalSize(data) / sizeof(wchar_t))});
    ::GlobalUnlock(data);
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
    return static_cast<std::size_t>(::GetWindowTextLengthW(edit)) - (selectionEnd - selectionStart) + pasted;
}

} // namespace win32app
