#pragma once

#include <windows.h>
#include <uiautomationcore.h>

#include <functional>

namespace win32app {

// The functions of the system's UI Automation core that the console view's accessible calls. They
// are looked up at run time: mingw-w64 has no import library for them, and UiaDisconnectProvider
// came with Windows 8. Tests put their own in place to watch what the view calls.
struct TUiaCore {
    std::function<LRESULT(HWND, WPARAM, LPARAM, IRawElementProviderSimple*)> ReturnRawElementProvider;
    std::function<HRESULT(HWND, IRawElementProviderSimple**)> HostProviderFromHwnd;
    std::function<HRESULT(IRawElementProviderSimple*, int eventId)> RaiseAutomationEvent;
    std::function<BOOL()> ClientsAreListening;
    // Empty before Windows 8.
    std::function<HRESULT(IRawElementProviderSimple*)> DisconnectProvider;
    std::function<HRESULT(IUnknown**)> GetReservedNotSupportedValue;
};

// The system's, loaded on first use. Without a UI Automation core (a system too old) every member
// is empty and the view answers no screen reader through it.
const TUiaCore& SystemUiaCore();

} // namespace win32app
