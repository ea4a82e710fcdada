#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace win32test {

// While a modal dialog titled `title` runs its loop on this thread, a thread timer takes one of
// `steps` a tick, each given the dialog: what a step posts is handled before the next step, as
// the keys an operator types one after another. A step may look for a box that the one before
// opened over the dialog. A dialog still open long after the last step is ended with the command
// `end`, for the test to fail instead of waiting for ever.
class ModalSteps {
public:
    using Step = std::function<void(HWND dialog)>;

    ModalSteps(std::wstring title, std::vector<Step> steps, WPARAM end = IDCANCEL);
    ~ModalSteps();
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    std::size_t taken() const { return Next; }
    bool stayedOpen() const { return StayedOpen; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline ModalSteps* Current = nullptr;
    std::wstring Title;
    std::vector<Step> Steps;
    WPARAM End;
    std::size_t Next = 0;
    UINT_PTR Timer = 0;
    int TicksSinceLast = 0;
    bool StayedOpen = false;
};

// While a modal dialog runs its own loop on this thread, a thread timer finds it by its title,
// looks at it once and answers it. A dialog that does not go away when answered is ended with
// IDNO, for the test to fail instead of waiting for ever.
class ModalAnswer {
public:
    using Action = std::function<void(HWND dialog)>;

    ModalAnswer(std::wstring title, Action look, Action answer);

    bool stayedOpen() const { return Steps.stayedOpen(); }

private:
    ModalSteps Steps;
};

// A shown window of this thread with the given title, or none.
HWND threadWindowTitled(const std::wstring& title);

} // namespace win32test
