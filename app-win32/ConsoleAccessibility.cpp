#include "app-win32/ConsoleAccessibility.h"

#include "app-win32/ConsoleUiaProvider.h"
#include "app-win32/ConsoleView.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <new>

namespace win32app {

namespace {

// The view's own repaint timer is 1.
constexpr UINT_PTR AnnounceTimer = 2;

} // namespace

TConsoleAccessibility::TConsoleAccessibility(const TConsoleView& view, const TUiaCore& uia) : View(view), Uia(uia) {}

TConsoleAccessibility::~TConsoleAccessibility()
{
    Disconnect();
}

std::optional<LRESULT> TConsoleAccessibility::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETOBJECT:
        // The object id comes in the low 32 bits, sign and all.
        if (static_cast<LONG>(lParam) != uia::RootObjectId || !Uia.ReturnRawElementProvider || Gone)
            break;
        if (!Provider) {
            try {
                Provider = MakeComObject<TConsoleUiaProvider>(View, Uia);
            } catch (const std::bad_alloc&) {
                // The client is told there is nothing to read; it may ask again.
                platform::reportSystemError("Answering a screen reader", ERROR_NOT_ENOUGH_MEMORY);
                break;
            }
        }
        return Uia.ReturnRawElementProvider(View.Handle(), wParam, lParam, Provider.Get());
    case WM_TIMER:
        if (wParam != AnnounceTimer)
            break;
        Announce();
        return 0;
    case WM_DESTROY:
        Disconnect();
        break;
    }
    return std::nullopt;
}

void TConsoleAccessibility::TextChanged()
{
    // Nobody has asked for the console.
    if (!Provider)
        return;
    // Clients ask in UTF-16 offsets: counted append by append, so that a long flood is never
    // counted at once inside a client's call.
    View.Transcript().countUtf16();
    if (!Uia.RaiseAutomationEvent || (Uia.ClientsAreListening && !Uia.ClientsAreListening()))
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto due = LastAnnouncement + AnnounceInterval;
    if (AnnouncementPending) {
        // A flood keeps the window's thread busy, and WM_TIMER comes only to an idle queue.
        if (now >= due)
            Announce();
        return;
    }
    AnnouncementPending = true;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    if (!::SetTimer(View.Handle(), AnnounceTimer, static_cast<UINT>(std::max<long long>(wait.count(), 0)), nullptr)) {
        platform::reportSystemError("Pacing the console's screen reader events", platform::lastSystemError());
        Announce();
    }
}

void TConsoleAccessibility::Announce()
{
    ::KillTimer(View.Handle(), AnnounceTimer);
    AnnouncementPending = false;
    LastAnnouncement = std::chrono::steady_clock::now();
    if (!Provider)
        return;
    const HRESULT raised = Uia.RaiseAutomationEvent(Provider.Get(), uia::TextChangedEventId);
    if (FAILED(raised))
        platform::reportSystemError("Telling screen readers of the console's new text", static_cast<int>(raised));
}

void TConsoleAccessibility::Disconnect()
{
    Gone = true;
    if (AnnouncementPending)
        ::KillTimer(View.Handle(), AnnounceTimer);
    AnnouncementPending = false;
    if (!Provider)
        return;
    // As the system asks of a window that goes: its references to the provider are released.
    if (View.Handle())
        Uia.ReturnRawElementProvider(View.Handle(), 0, 0, nullptr);
    if (Uia.DisconnectProvider) {
        const HRESULT disconnected = Uia.DisconnectProvider(Provider.Get());
        if (FAILED(disconnected))
            platform::reportSystemError(
                "Disconnecting the console from screen readers", static_cast<int>(disconnected));
    }
    Provider->Disconnect();
    Provider.Reset();
}

} // namespace win32app
