#include "ModalAnswer.h"

#include <utility>

namespace win32test {

namespace {

struct Search {
    const std::wstring& title;
    HWND found = nullptr;
};

BOOL CALLBACK checkTitle(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<Search*>(lParam);
    wchar_t text[128] = {};
    ::GetWindowTextW(window, text, 128);
    if (::IsWindowVisible(window) && search.title == text) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A shown window of this thread with the given title.
HWND threadWindowTitled(const std::wstring& title)
{
    Search search{title};
    ::EnumThreadWindows(::GetCurrentThreadId(), checkTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

ModalAnswer::ModalAnswer(std::wstring title, Action look, Action answer)
    : Title(std::move(title)), Look(std::move(look)), Answer(std::move(answer))
{
    Current = this;
    Timer = ::SetTimer(nullptr, 0, 20, Tick);
}

ModalAnswer::~ModalAnswer()
{
    ::KillTimer(nullptr, Timer);
    Current = nullptr;
}

void CALLBACK ModalAnswer::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalAnswer& self = *Current;
    const HWND dialog = threadWindowTitled(self.Title);
    if (!dialog)
        return;
    if (self.TicksSinceAnswer < 0) {
        self.Look(dialog);
        self.Answer(dialog);
        self.TicksSinceAnswer = 0;
    } else if (++self.TicksSinceAnswer == 250) {
        self.StayedOpen = true;
        ::PostMessageW(dialog, WM_COMMAND, IDNO, 0);
    }
}

} // namespace win32test
