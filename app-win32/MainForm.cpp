#include "app-win32/MainForm.h"

#include "app-win32/AboutBox.h"
#include "app-win32/CommandIds.h"
#include "app-win32/Layout.h"
#include "app-win32/ConsoleFontMapping.h"
#include "app-win32/EntryPaste.h"
#include "app-win32/MainMenu.h"
#include "app-win32/MonitorDpi.h"
#include "app-win32/Panel.h"
#include "app-win32/Win32MainThreadInvoker.h"
#include "app-win32/WindowClass.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace win32app {

namespace {

constexpr wchar_t MainFormClass[] = L"VelmorWrapperMainForm";
// The window's outer size at 96 dots per inch.
constexpr int DesignWidth = 556;
constexpr int DesignHeight = 320;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + platform::systemErrorText(platform::lastSystemError()));
}

HWND createControl(const wchar_t* className, const wchar_t* text, DWORD style, HWND parent, int id)
{
    HWND control = ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (!control)
        fail("Cannot create a control of the main window");
    return control;
}

BOOL CALLBACK tellSystemColoursChanged(HWND control, LPARAM)
{
    ::SendMessageW(control, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

void place(HWND control, const Rect& rect)
{
    ::MoveWindow(control, rect.left, rect.top, rect.width, rect.height, TRUE);
}

bool modifierHeld()
{
    return ((::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_MENU)) & 0x8000) != 0;
}

LRESULT CALLBACK sendButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // The window has no default button: Send is the default exactly while it has the focus, so
    // that Enter on it sends (the dialog keys' handling presses a focused default button) and its
    // border shows it. The dialog keys' handling sets the style as if the window were a dialog
    // with a default button of its own, and a focus set by a call (the entry's after a send, the
    // one given back on activation) sets none: the focus alone decides here.
    const auto withType = [](WPARAM style, bool focused) {
        return (style & ~static_cast<WPARAM>(BS_TYPEMASK)) | (focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    };
    switch (message) {
    case BM_SETSTYLE:
        return ::DefSubclassProc(button, message, withType(wParam, ::GetFocus() == button), lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = ::DefSubclassProc(button, message, wParam, lParam);
        const auto style = static_cast<WPARAM>(::GetWindowLongW(button, GWL_STYLE));
        ::DefSubclassProc(button, BM_SETSTYLE, withType(style, message == WM_SETFOCUS), TRUE);
        return result;
    }
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(button, sendButtonProcedure, 0);
        break;
    }
    return ::DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

TMainForm::TMainForm(const std::string& settingsPath)
{
    WNDCLASSEXW formClass{};
    formClass.lpfnWndProc = ObjectWindowProcedure<TMainForm>;
    formClass.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
    formClass.hIconSm = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    formClass.lpszClassName = MainFormClass;
    RegisterWindowClass(formClass, "main window");

    MainMenu = CreateMainMenu();
    // The window system chooses the position; the size is the design size, scaled to the screen.
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    Window = ::CreateWindowExW(WS_EX_CONTROLPARENT, MainFormClass,
        platform::win32::wideFromUtf8(window::ProgramName).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
        CW_USEDEFAULT, CW_USEDEFAULT, scaled(DesignWidth, dpi), scaled(DesignHeight, dpi), nullptr, MainMenu,
        ::GetModuleHandleW(nullptr), this);
    if (!Window) {
        ::DestroyMenu(MainMenu);
        fail("Cannot create the main window");
    }
    MainThread = std::make_shared<Win32MainThreadInvoker>();
    window::TMainWindowFrontEnd& frontEnd = *this;
    Logic = std::make_unique<window::TMainWindowLogic>(frontEnd, settingsPath, MainThread);
}

TMainForm::~TMainForm()
{
    if (Window)
        ::DestroyWindow(Window);
    // Without a window (it could not be created), the logic still ends as it does with one.
    ReleaseLogic();
}

void TMainForm::ReleaseLogic()
{
    // From here on no chunk reaches this window: a pump still waiting on a hand-over is refused.
    if (MainThread)
        MainThread->close();
    // Stops the server and writes the settings.
    Logic.reset();
}

void TMainForm::Show(int showCommand)
{
    ::ShowWindow(Window, showCommand);
    ::UpdateWindow(Window);
}

int TMainForm::Run()
{
    MSG message;
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            fail("Cannot read the window's messages");
        Dispatch(message);
    }
}

void TMainForm::Dispatch(MSG& message)
{
    if (Window && ::IsDialogMessageW(Window, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

LRESULT TMainForm::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (JvTrayIcon1 && JvTrayIcon1->HandleMessage(message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_CREATE:
        CurrentDpi = WindowDpi(Window);
        try {
            CreateComponents();
        } catch (const std::exception&) {
            return -1;
        }
        return 0;
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_ACTIVATE:
        // Give the focus back to the control that had it; the first time that is the entry line.
        if (LOWORD(wParam) == WA_INACTIVE) {
            FocusedControl = ::GetFocus();
        } else {
            ::SetFocus(FocusedControl && ::IsChild(Window, FocusedControl) ? FocusedControl : SendEdit);
        }
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam));
        return 0;
    case ShowErrorMessage:
        while (!LaterErrors.empty()) {
            const std::string message = std::move(LaterErrors.front());
            LaterErrors.pop_front();
            ShowError(message);
        }
        return 0;
    case WM_SETTINGCHANGE:
        ApplyMenuFont();
        LayOut();
        break;
    case WM_SYSCOLORCHANGE:
        // Only top-level windows hear of it: the controls are told.
        ::EnumChildWindows(Window, tellSystemColoursChanged, 0);
        return 0;
    case WM_DPICHANGED:
        MoveToDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_TIMER: {
        if (wParam < FirstTimer || wParam >= FirstTimer + window::TimerCount)
            break;
        // Each is due once: the logic starts it again when it wants another call.
        ::KillTimer(Window, wParam);
        std::function<void()>& due = TimerDue[wParam - FirstTimer];
        if (due)
            std::exchange(due, nullptr)();
        return 0;
    }
    case WM_QUERYENDSESSION:
        return QueryEndSession();
    case WM_ENDSESSION:
        // The session ends without the window closing: the server goes and the settings are kept.
        if (wParam)
            EndSession();
        return 0;
    case WM_DESTROY:
        // While the controls are still there for what the logic shows at its end.
        ReleaseLogic();
        JvTrayIcon1.reset();
        ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        Window = nullptr;
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(Window, message, wParam, lParam);
}

void TMainForm::CreateComponents()
{
    // Created in tab order: the entry strip first, so the entry line is the first control.
    BottomPanel = createPanel(Window, 0);
    SendEdit = createControl(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, BottomPanel, IDC_SEND_EDIT);
    ::SetWindowLongPtrW(SendEdit, GWL_EXSTYLE, ::GetWindowLongPtrW(SendEdit, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    // The control's own limit is far below a line the server may be sent; a paste over this one
    // is refused whole (WM_PASTE below) rather than cut.
    ::SendMessageW(SendEdit, EM_SETLIMITTEXT, window::TMainWindowLogic::EntryLimit, 0);
    SendButton = createControl(L"BUTTON", platform::win32::wideFromUtf8(window::SendButtonCaption).c_str(),
        WS_TABSTOP | BS_PUSHBUTTON, BottomPanel, IDC_SEND_BUTTON);
    if (!::SetWindowSubclass(SendButton, sendButtonProcedure, 0, 0))
        fail("Cannot watch the Send button's focus");
    // The console view's panel is disabled: no mouse or keyboard input reaches the view.
    TopPanel = createPanel(Window, 0);
    ::EnableWindow(TopPanel, FALSE);
    ::SetWindowSubclass(SendEdit, SendEditProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    MainMemo = std::make_unique<TConsoleView>(TopPanel, IDC_MAIN_MEMO);
    MainMemo->SetFont(DesignConsoleFont(Dpi()), ::GetSysColor(COLOR_WINDOWTEXT));
    ApplyMenuFont();
    JvTrayIcon1 = std::make_unique<TTrayIcon>(Window);
}

void TMainForm::ApplyMenuFont()
{
    LOGFONTW menuFont;
    HFONT font = nullptr;
    if (ReadMenuFont(CurrentDpi, menuFont))
        font = ::CreateFontIndirectW(&menuFont);
    if (!font) {
        platform::reportSystemError("Reading the menu font", platform::lastSystemError());
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        MenuFont.reset();
    } else {
        MenuFont.reset(font);
    }
    for (HWND control : {SendEdit, SendButton})
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TMainForm::MoveToDpi(int dpi, const RECT& suggested)
{
    const int oldDpi = CurrentDpi;
    CurrentDpi = dpi;
    ApplyMenuFont();
    Logic->Guarded([&] { MainMemo->SetFont(FontAtDpi(MainMemo->Font(), oldDpi, dpi), MainMemo->TextColour()); });
    ::SetWindowPos(Window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Also when the window's size stays: the strip's height is the new DPI's.
    LayOut();
}

void TMainForm::LayOut()
{
    if (!BottomPanel)
        return;
    RECT client;
    ::GetClientRect(Window, &client);
    const MainFormLayout layout = layoutMainForm(client.right, client.bottom, Dpi());
    place(BottomPanel, layout.bottomPanel);
    place(SendEdit, layout.sendEdit);
    place(SendButton, layout.sendButton);
    place(TopPanel, layout.topPanel);
    place(MainMemo->Handle(), {0, 0, layout.topPanel.width, layout.topPanel.height});
}

void TMainForm::OpenHelpLink(const char* address)
{
    // The shell opens the address with whatever is registered for its scheme; without such an
    // application the command has no visible effect.
    ::ShellExecuteW(Window, L"open", platform::win32::wideFromUtf8(address).c_str(), nullptr, nullptr, SW_SHOW);
}

void TMainForm::Command(int id)
{
    using window::TMainWindowLogic;
    void (TMainWindowLogic::*handler)() = nullptr;
    switch (id) {
    case IDM_START:
        handler = &TMainWindowLogic::StartItemClick;
        break;
    case IDM_STOP:
        handler = &TMainWindowLogic::StopItemClick;
        break;
    case IDM_EXIT:
        handler = &TMainWindowLogic::ExitItemClick;
        break;
    case IDM_COPY:
        handler = &TMainWindowLogic::CopyItemClick;
        break;
    case IDM_CLEAR:
        handler = &TMainWindowLogic::ClearItemClick;
        break;
    case IDM_VELMOR_LOCATION:
        handler = &TMainWindowLogic::VelmorLocationItemClick;
        break;
    case IDM_SERVER_OPTIONS:
        handler = &TMainWindowLogic::ServerOptionsItemClick;
        break;
    case IDM_FONT:
        handler = &TMainWindowLogic::FontItemClick;
        break;
    case IDM_RESTART_ON_END:
        handler = &TMainWindowLogic::RestartItemClick;
        break;
    case IDM_SAVE_CONSOLE_AS:
        handler = &TMainWindowLogic::SaveConsoleAsItemClick;
        break;
    case IDM_KEEP_LOG:
        handler = &TMainWindowLogic::KeepLogItemClick;
        break;
    case IDC_SEND_BUTTON:
        handler = &TMainWindowLogic::SendButtonClick;
        break;
    case IDM_WEBSITE:
        return OpenHelpLink(window::WebsiteAddress);
    case IDM_FORUMS:
        return OpenHelpLink(window::ForumsAddress);
    case IDM_IRC:
        return OpenHelpLink(window::IRCAddress);
    case IDM_ABOUT:
        return TAboutBox::ShowAboutBox(Window);
    default:
        return;
    }
    Logic->Guarded([&] { (*Logic.*handler)(); });
}

// The session's end, as "Application Shutdown Changes in Windows Vista" and WM_QUERYENDSESSION's
// page have it: the program answers at once that the session may end, and a server that a stop
// asks to end saves meanwhile, the system told why the session waits for the program. It gets
// its wait, whatever the system does with the reason (Wine shows none); should the session not
// end after all, the stop has run and the window stays.
bool TMainForm::QueryEndSession()
{
    if (!Logic || SessionStopWaits || !Logic->SessionEndWaits())
        return true;
    if (::ShutdownBlockReasonCreate(Window, platform::win32::wideFromUtf8(window::ShutdownBlockReasonText).c_str()))
        BlockingShutdown = true;
    else
        platform::reportSystemError("Telling the system why the session waits", platform::lastSystemError());
    SessionStopWaits = true;
    Logic->SessionEnding([this] { SessionStopEnded(); });
    return true;
}

void TMainForm::SessionStopEnded()
{
    SessionStopWaits = false;
    if (BlockingShutdown && Window && !::ShutdownBlockReasonDestroy(Window))
        platform::reportSystemError("Letting the session end", platform::lastSystemError());
    BlockingShutdown = false;
}

// The session may end once this returns: the stop's wait is served here first, the server's
// output still arriving through the window's messages. The stop ends within its wait, killing the
// server at its deadline; should the window go meanwhile, so does the logic, with the server.
void TMainForm::EndSession()
{
    SessionEnds = true;
    std::optional<int> quit;
    while (SessionStopWaits && Logic && !quit) {
        MSG message;
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            platform::reportSystemError("Reading the window's messages while the server stops", platform::lastSystemError());
            break;
        }
        if (got == 0)
            quit = static_cast<int>(message.wParam);
        else
            Dispatch(message);
    }
    // For the loop that reads it next.
    if (quit)
        ::PostQuitMessage(*quit);
    ReleaseLogic();
    SessionStopEnded();
}

void TMainForm::Close()
{
    if (Logic->TryClose())
        ::DestroyWindow(Window);
}

LRESULT CALLBACK TMainForm::SendEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
    DWORD_PTR form)
{
    auto& self = *reinterpret_cast<TMainForm*>(form);
    switch (message) {
    case WM_GETDLGCODE:
        // Enter is the entry's own: it sends the line, rather than pressing a default button.
        if (wParam == VK_RETURN)
            return DLGC_WANTALLKEYS | ::DefSubclassProc(edit, message, wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            self.Logic->Guarded([&] { self.Logic->SendButtonClick(); });
            return 0;
        }
        // Plain Up and Down only: with Shift or Ctrl they stay the entry's own.
        if ((wParam == VK_UP || wParam == VK_DOWN) && !modifierHeld()) {
            self.Logic->Guarded([&] { wParam == VK_UP ? self.Logic->RecallOlderLine() : self.Logic->RecallNewerLine(); });
            return 0;
        }
        break;
    case WM_PASTE: {
        bool refused = false;
        if (const std::optional<std::size_t> length = EntryLengthAfterPaste(edit))
            self.Logic->Guarded([&] { refused = !self.Logic->EntryMayHold(*length); });
        if (refused)
            return 0;
        break;
    }
    case WM_CHAR:
        // Enter's character would only beep.
        if (wParam == L'\r' || wParam == L'\n')
            return 0;
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(edit, SendEditProcedure, 0);
        break;
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace win32app
