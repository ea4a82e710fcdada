#pragma once

#include <windows.h>

#include <chrono>

namespace win32app::test {

// Dispatches what is waiting, as the window's message loop does between two hand-overs of output.
inline void serveWaitingMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
}

// Serves messages until done() holds, for ten seconds at most.
template <typename Condition>
void serveUntil(Condition done)
{
    using namespace std::chrono_literals;
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < limit) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        serveWaitingMessages();
    }
}

} // namespace win32app::test
