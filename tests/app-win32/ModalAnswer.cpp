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

} // namespace

HWND threadWindowTitled(const std::wstring& title)
{
    Search search{title};
    ::EnumThreadWindows(::GetCurrentThreadId(), checkTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

ModalSteps::ModalSteps(std::wstring title, std::vector<Step> steps, WPARAM end)
    : Title(std::move(title)), Steps(std::move(steps)), End(end)
{
    Current = this;
    Timer = ::SetTimer(nullptr, 0, 20, Tick);
}

ModalSteps::~ModalSteps()
{
    ::KillTimer(nullptr, Timer);
    Current = nullptr;
}

void CALLBACK ModalSteps::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ModalSteps& self = *Current;
    const HWND dialog = threadWindowTitled(self.Title);
    if (!dialog)
        return;
    if (self.Next < self.Steps.size()) {
        self.Steps[self.Next++](dialog);
    } else if (++self.TicksSinceLast == 250) {
        self.StayedOpen = true;
        ::PostMessageW(dialog, WM_COMMAND, self.End, 0);
    }
}

ModalAnswer::ModalAnswer(std::wstring title, Action look, Action answer)
    : Steps(std::move(title),
          {[look = std::move(look), answer = std::move(answer)](HWND dialog) {
              look(dialog);
              answer(dialog);
          }},
          IDNO)
{
}

} // namespace win32test
