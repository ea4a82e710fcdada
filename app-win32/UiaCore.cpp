#include "app-win32/UiaCore.h"

#include "platform/SystemError.h"

#include <string>

namespace win32app {

namespace {

using ReturnRawElementProviderFunction = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
using HostProviderFromHwndFunction = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
using RaiseAutomationEventFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*, int);
using ClientsAreListeningFunction = BOOL(WINAPI*)();
using DisconnectProviderFunction = HRESULT(WINAPI*)(IRawElementProviderSimple*);
using GetReservedNotSupportedValueFunction = HRESULT(WINAPI*)(IUnknown**);

template <typename Function>
Function lookUp(HMODULE library, const char* name)
{
    const FARPROC found = library ? ::GetProcAddress(library, name) : nullptr;
    // Through the generic function type: the compiler checks no signature across it.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

HMODULE loadFromSystemFolder()
{
    // Only the system's copy: never one planted beside the program or in the working directory.
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        platform::reportSystemError("Finding the system folder for UI Automation", platform::lastSystemError());
        return nullptr;
    }
    const std::wstring path = std::wstring(folder, length) + L"\\uiautomationcore.dll";
    const HMODULE library = ::LoadLibraryW(path.c_str());
    if (!library)
        platform::reportSystemError("Loading the system's UI Automation core", platform::lastSystemError());
    return library;
}

TUiaCore load()
{
    // Loaded for the program's whole life: providers handed out may be called until it ends.
    const HMODULE library = loadFromSystemFolder();
    // A function the system lacks stays empty: std::function takes a null pointer as none.
    TUiaCore core;
    core.ReturnRawElementProvider = lookUp<ReturnRawElementProviderFunction>(library, "UiaReturnRawElementProvider");
    core.HostProviderFromHwnd = lookUp<HostProviderFromHwndFunction>(library, "UiaHostProviderFromHwnd");
    core.RaiseAutomationEvent = lookUp<RaiseAutomationEventFunction>(library, "UiaRaiseAutomationEvent");
    core.ClientsAreListening = lookUp<ClientsAreListeningFunction>(library, "UiaClientsAreListening");
    core.DisconnectProvider = lookUp<DisconnectProviderFunction>(library, "UiaDisconnectProvider");
    core.GetReservedNotSupportedValue
        = lookUp<GetReservedNotSupportedValueFunction>(library, "UiaGetReservedNotSupportedValue");
    return core;
}

} // namespace

const TUiaCore& SystemUiaCore()
{
    static const TUiaCore core = load();
    return core;
}

} // namespace win32app
