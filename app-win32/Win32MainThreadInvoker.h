#pragma once

#include "platform/QueuedMainThreadInvoker.h"

#include <windows.h>

namespace win32app {

// Hand-overs to the window's thread: the drain is a message posted to a message-only window of
// that thread, so every message loop it runs serves it, a menu's, a message box's and the common
// dialogs' included. Create and destroy it on that thread.
class Win32MainThreadInvoker : public platform::QueuedMainThreadInvoker {
public:
    Win32MainThreadInvoker();
    ~Win32MainThreadInvoker() override;

protected:
    bool postDrain() override;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND target_ = nullptr;
};

} // namespace win32app
