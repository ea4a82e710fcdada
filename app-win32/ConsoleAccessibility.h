#pragma once

#include "app-win32/ComPtr.h"
#include "app-win32/UiaCore.h"

#include <windows.h>

#include <chrono>
#include <optional>

namespace win32app {

class TConsoleView;
class TConsoleUiaProvider;

// The console view's side of screen readers: answers WM_GETOBJECT with its UI Automation provider,
// made when a client first asks, tells listening clients that the text changed at most a few times
// a second however fast it grows, and disconnects the provider when the view goes, so that a
// client still holding it is told the element is gone instead of reading a freed view.
class TConsoleAccessibility {
public:
    TConsoleAccessibility(const TConsoleView& view, const TUiaCore& uia);
    ~TConsoleAccessibility();
    TConsoleAccessibility(const TConsoleAccessibility&) = delete;
    TConsoleAccessibility& operator=(const TConsoleAccessibility&) = delete;

    // The view's messages that are this object's (WM_GETOBJECT, its timer): their result. It also
    // disconnects on WM_DESTROY, which the view handles on.
    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // After every append and clear.
    void TextChanged();
    // Before the view's window is destroyed; again is harmless.
    void Disconnect();

    // Text-changed events come at most this often.
    static constexpr auto AnnounceInterval = std::chrono::milliseconds(250);

private:
    void Announce();

    const TConsoleView& View;
    const TUiaCore& Uia;
    TComPtr<TConsoleUiaProvider> Provider;
    // Disconnected: no provider is made again.
    bool Gone = false;
    bool AnnouncementPending = false;
    std::chrono::steady_clock::time_point LastAnnouncement;
};

} // namespace win32app
