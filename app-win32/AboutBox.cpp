#include "app-win32/AboutBox.h"

#include "app-win32/GdiObject.h"
#include "app-win32/Layout.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <cstring>
#include <vector>

namespace win32app {

namespace {

constexpr int OKButtonId = IDOK;

// The box's design, in pixels at 96 dots per inch.
constexpr int ClientWidth = 298;
constexpr int ClientHeight = 213;
struct Control {
    const wchar_t* className;
    DWORD style;
    int left, top, width, height;
};
constexpr Control Panel1{L"STATIC", SS_ETCHEDFRAME, 8, 8, 281, 161};
// Inside the panel: placed relative to it.
constexpr Control ProgramIcon{L"STATIC", SS_ICON | SS_REALSIZECONTROL, 8, 8, 65, 57};
constexpr Control ProductName{L"STATIC", SS_LEFT | SS_NOPREFIX, 88, 16, 150, 14};
constexpr Control Version{L"STATIC", SS_LEFT | SS_NOPREFIX, 88, 40, 150, 14};
constexpr Control Copyright{L"STATIC", SS_LEFT | SS_NOPREFIX, 8, 80, 207, 28};
constexpr Control Comments{L"STATIC", SS_LEFT | SS_NOPREFIX, 8, 114, 260, 28};
constexpr Control OKButton{L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 111, 180, 75, 25};

// A dialog template with no controls: the box makes them itself, at exact pixel positions.
std::vector<WORD> emptyTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    words.push_back(0); // no menu
    words.push_back(0); // the standard dialog class
    for (const wchar_t c : platform::win32::wideFromUtf8(window::AboutBoxTitle))
        words.push_back(static_cast<WORD>(c));
    words.push_back(0);
    words.push_back(8); // Tahoma, 8 points
    for (const wchar_t* c = L"Tahoma"; ; ++c) {
        words.push_back(static_cast<WORD>(*c));
        if (!*c)
            break;
    }
    return words;
}

class Box {
public:
    void Build(HWND window)
    {
        Window = window;
        const HDC context = ::GetDC(Window);
        Dpi = ::GetDeviceCaps(context, LOGPIXELSY);
        ::ReleaseDC(Window, context);
        Font.reset(::CreateFontW(-::MulDiv(8, Dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma"));

        RECT frame{0, 0, scaled(ClientWidth, Dpi), scaled(ClientHeight, Dpi)};
        ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
            static_cast<DWORD>(::GetWindowLongPtrW(Window, GWL_EXSTYLE)));
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        // In the centre of the screen.
        ::SetWindowPos(Window, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER);

        Add(Panel1, L"", 0);
        const HWND icon = Add(ProgramIcon, L"", 0, Panel1);
        const HICON image = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, LR_SHARED));
        ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(image), 0);
        Add(ProductName, platform::win32::wideFromUtf8(window::ProgramName).c_str(), 0, Panel1);
        Add(Version, platform::win32::wideFromUtf8(window::AboutVersionText).c_str(), 0, Panel1);
        Add(Copyright, platform::win32::wideFromUtf8(window::CopyrightText).c_str(), 0, Panel1);
        Add(Comments, platform::win32::wideFromUtf8(window::CommentsText).c_str(), 0, Panel1);
        const HWND ok = Add(OKButton, platform::win32::wideFromUtf8(window::AboutOKCaption).c_str(), OKButtonId);
        ::SendMessageW(Window, DM_SETDEFID, OKButtonId, 0);
        ::SetFocus(ok);
    }

private:
    HWND Add(const Control& control, const wchar_t* text, int id, const Control& inside = {})
    {
        const HWND child = ::CreateWindowExW(0, control.className, text, WS_CHILD | WS_VISIBLE | control.style,
            scaled(inside.left + control.left, Dpi), scaled(inside.top + control.top, Dpi),
            scaled(control.width, Dpi), scaled(control.height, Dpi), Window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
        if (!child)
            platform::reportSystemError("Creating a control of the About box", platform::lastSystemError());
        else
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(Font.get()), FALSE);
        return child;
    }

    HWND Window = nullptr;
    int Dpi = 96;
    UniqueFont Font;
};

INT_PTR CALLBACK boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        auto* box = reinterpret_cast<Box*>(lParam);
        box->Build(window);
        // The focus is set already.
        return FALSE;
    }
    case WM_COMMAND:
        // OK closes the box; Escape's IDCANCEL does not, since the box has no cancel button.
        if (LOWORD(wParam) == OKButtonId)
            ::EndDialog(window, IDOK);
        return TRUE;
    case WM_CLOSE:
        ::EndDialog(window, IDOK);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void TAboutBox::ShowAboutBox(HWND owner)
{
    const std::vector<WORD> words = emptyTemplate();
    Box box;
    if (::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()),
            owner, boxProcedure, reinterpret_cast<LPARAM>(&box)) == -1)
        platform::reportSystemError("Showing the About box", platform::lastSystemError());
}

} // namespace win32app
