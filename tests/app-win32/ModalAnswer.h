#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace win32test {

// While a modal dialog runs its own loop on this thread, a thread timer finds it by its title,
// looks at it once and answers it. A dialog that does not go away when answered is ended with
// IDNO, for the test to fail instead of waiting for ever.
class ModalAnswer {
public:
    using Action = std::function<void(HWND dialog)>;

    ModalAnswer(std::wstring title, Action look, Action answer);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool stayedOpen() const { return StayedOpen; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline ModalAnswer* Current = nullptr;
    std::wstring Title;
    Action Look;
    Action Answer;
    UINT_PTR Timer = 0;
    int TicksSinceAnswer = -1;
    bool StayedOpen = false;
};

} // namespace win32test
