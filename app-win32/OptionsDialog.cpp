#include "app-win32/OptionsDialog.h"

#include "app-win32/Dialogs.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace win32app {

namespace {

using platform::win32::utf8FromWide;
using platform::win32::wideFromUtf8;
using TKind = window::TOptionField::TKind;

// The design, in dialog units of the dialog's font.
constexpr int Margin = 7;             // the dialog's edges to what it holds
constexpr int ContentWidth = 270;     // a group box's width
constexpr int GroupPadding = 7;       // a group box's sides and bottom to its fields
constexpr int GroupTitleHeight = 12;  // a group box's top to its first field
constexpr int LabelGap = 2;           // a label to its control, a control to its hint
constexpr int FieldGap = 6;           // a field to the next one
constexpr int GroupGap = 7;           // a group box to the next one, and to the buttons
constexpr int EditHeight = 14;
constexpr int LinesHeight = 40;
constexpr int CheckHeight = 10;
constexpr int CheckBoxWidth = 12;     // a check box's box and the gap before its text
constexpr int ButtonWidth = 50;
constexpr int ButtonHeight = 14;
constexpr int ButtonGap = 4;

// The fields' controls have ids from here on, in the fields' order; labels and hints have none.
constexpr int FirstFieldId = 100;
constexpr int NoId = -1;

// An extended template with no controls, in the system's dialog font ("MS Shell Dlg" with
// DS_SHELLFONT): the dialog makes its controls itself once it knows how much room its texts take.
std::vector<WORD> dialogTemplate(const std::wstring& title)
{
    std::vector<WORD> words;
    const auto put = [&words](WORD word) { words.push_back(word); };
    const auto putDword = [&put](DWORD value) {
        put(LOWORD(value));
        put(HIWORD(value));
    };
    const auto putText = [&put](const wchar_t* text) {
        for (; *text; ++text)
            put(static_cast<WORD>(*text));
        put(0);
    };
    put(1);       // the template's version
    put(0xFFFF);  // an extended template
    putDword(0);  // no help context
    putDword(0);  // no extended style
    putDword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT);
    put(0);                    // no controls
    for (int i = 0; i < 4; ++i)
        put(0);                // position and size: set once laid out
    put(0);                    // no menu
    put(0);                    // the standard dialog class
    putText(title.c_str());
    put(8);                    // points
    put(FW_NORMAL);
    put(MAKEWORD(FALSE, DEFAULT_CHARSET));  // not italic; the character set
    putText(L"MS Shell Dlg");
    return words;
}

std::wstring withCrLf(const std::string& lines)
{
    std::wstring text;
    for (const wchar_t c : wideFromUtf8(lines)) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

std::string withLf(std::wstring text)
{
    std::erase(text, L'\r');
    return utf8FromWide(text);
}

std::wstring windowText(HWND control)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The multi-line edit takes Enter as a line break, but leaves Tab and Escape to the dialog, so
// that the keyboard moves on from it and cancels as from any other control.
LRESULT CALLBACK linesEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        LRESULT code = ::DefSubclassProc(edit, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR)
            && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        return code;
    }
    if (message == WM_NCDESTROY)
        ::RemoveWindowSubclass(edit, linesEditProcedure, 0);
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

class OptionsBox {
public:
    explicit OptionsBox(window::TOptionsDialog& dialog) : Dialog(dialog) {}

    void Build(HWND window, HWND owner)
    {
        Window = window;
        Font = reinterpret_cast<HFONT>(::SendMessageW(Window, WM_GETFONT, 0, 0));
        const int left = X(Margin);
        const int width = X(ContentWidth);
        int top = Y(Margin);
        int id = FirstFieldId;
        HWND first = nullptr;
        for (const window::TOptionGroup& group : Dialog.Groups) {
            const int groupTop = top;
            // Before its fields, so that it stays behind them.
            const HWND box = Add(L"BUTTON", wideFromUtf8(group.Title), BS_GROUPBOX, 0, NoId, {left, top, width, 0});
            top += Y(GroupTitleHeight);
            const int fieldLeft = left + X(GroupPadding);
            const int fieldWidth = width - 2 * X(GroupPadding);
            std::vector<HWND>& controls = Controls.emplace_back();
            for (const window::TOptionField& field : group.Fields) {
                const std::wstring label = wideFromUtf8(field.Label);
                // Right before its control: the access key moves to it, and screen readers name it so.
                if (field.Kind != TKind::Check) {
                    const int height = TextHeight(label, fieldWidth, 0);
                    Add(L"STATIC", label, SS_LEFT, 0, NoId, {fieldLeft, top, fieldWidth, height});
                    top += height + Y(LabelGap);
                }
                HWND control = nullptr;
                int height = 0;
                switch (field.Kind) {
                case TKind::Lines:
                    height = Y(LinesHeight);
                    control = Add(L"EDIT", withCrLf(field.Value),
                        WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE, id,
                        {fieldLeft, top, fieldWidth, height});
                    if (!::SetWindowSubclass(control, linesEditProcedure, 0, 0))
                        platform::reportSystemError("Leaving Tab to the options dialog", platform::lastSystemError());
                    break;
                case TKind::Check:
                    height = std::max(Y(CheckHeight), TextHeight(label, fieldWidth - X(CheckBoxWidth), 0));
                    control = Add(L"BUTTON", label, WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP, 0, id,
                        {fieldLeft, top, fieldWidth, height});
                    ::SendMessageW(control, BM_SETCHECK, field.Value == "1" ? BST_CHECKED : BST_UNCHECKED, 0);
                    break;
                case TKind::Text:
                    height = Y(EditHeight);
                    control = Add(L"EDIT", wideFromUtf8(field.Value), WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id,
                        {fieldLeft, top, fieldWidth, height});
                    break;
                }
                top += height;
                if (!field.Hint.empty()) {
                    const std::wstring hint = wideFromUtf8(field.Hint);
                    top += Y(LabelGap);
                    const int hintHeight = TextHeight(hint, fieldWidth, DT_NOPREFIX);
                    // Greyed, as an explanation beside the field rather than a control.
                    Add(L"STATIC", hint, SS_LEFT | SS_NOPREFIX | WS_DISABLED, 0, NoId, {fieldLeft, top, fieldWidth, hintHeight});
                    top += hintHeight;
                }
                top += Y(FieldGap);
                controls.push_back(control);
                if (!first)
                    first = control;
                ++id;
            }
            top += Y(GroupPadding) - Y(FieldGap);
            ::MoveWindow(box, left, groupTop, width, top - groupTop, FALSE);
            top += Y(GroupGap);
        }
        const int cancelLeft = left + width - X(ButtonWidth);
        const int okLeft = cancelLeft - X(ButtonGap) - X(ButtonWidth);
        const HWND ok = Add(L"BUTTON", wideFromUtf8(window::OkButtonText), WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK,
            {okLeft, top, X(ButtonWidth), Y(ButtonHeight)});
        Add(L"BUTTON", wideFromUtf8(window::CancelButtonText), WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL,
            {cancelLeft, top, X(ButtonWidth), Y(ButtonHeight)});
        ::SendMessageW(Window, DM_SETDEFID, IDOK, 0);
        PlaceOver(owner, left + width + X(Margin), top + Y(ButtonHeight) + Y(Margin));
        ::SetFocus(first ? first : ok);
    }

    // The edited values, when the dialog's check lets them through; otherwise the box tells why.
    bool Accept()
    {
        window::TOptionsDialog edited = Dialog;
        for (std::size_t group = 0; group < Controls.size(); ++group) {
            for (std::size_t field = 0; field < Controls[group].size(); ++field) {
                window::TOptionField& value = edited.Groups[group].Fields[field];
                const HWND control = Controls[group][field];
                if (value.Kind == TKind::Check)
                    value.Value = std::string(::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0, '1');
                else
                    value.Value = withLf(windowText(control));
            }
        }
        if (Dialog.Check) {
            if (const std::optional<std::string> refusal = Dialog.Check(edited)) {
                ErrorBox(Window, *refusal);
                return false;
            }
        }
        Dialog.Groups = std::move(edited.Groups);
        return true;
    }

    // Runs `action` for the dialog procedure, which nothing may leave: what it throws ends the
    // dialog and is kept for the caller, which names what failed.
    template <typename Action>
    void Guarded(HWND window, Action action)
    {
        try {
            action();
        } catch (...) {
            Failure = std::current_exception();
            ::EndDialog(window, IDCANCEL);
        }
    }
    std::exception_ptr Failure;

private:
    struct Place {
        int left, top, width, height;
    };

    // Dialog units in pixels, as the dialog's font makes them.
    int X(int units) const { return Pixels(units, 0).right; }
    int Y(int units) const { return Pixels(0, units).bottom; }
    RECT Pixels(int x, int y) const
    {
        RECT rect{0, 0, x, y};
        if (!::MapDialogRect(Window, &rect))
            throw std::runtime_error(platform::systemErrorText(platform::lastSystemError()));
        return rect;
    }

    // How tall `text` is, broken into lines `width` pixels wide, in the dialog's font.
    int TextHeight(const std::wstring& text, int width, UINT format) const
    {
        if (text.empty())
            return 0;
        RECT rect{0, 0, width, 0};
        const HDC context = ::GetDC(Window);
        if (!context)
            throw std::runtime_error(platform::systemErrorText(platform::lastSystemError()));
        const HGDIOBJ before = ::SelectObject(context, Font);
        const int height
            = ::DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK | format);
        const int error = platform::lastSystemError();
        ::SelectObject(context, before);
        ::ReleaseDC(Window, context);
        if (height == 0)
            throw std::runtime_error(platform::systemErrorText(error));
        return rect.bottom;
    }

    HWND Add(const wchar_t* className, const std::wstring& text, DWORD style, DWORD extendedStyle, int id, Place place)
    {
        const HWND control = ::CreateWindowExW(extendedStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style,
            place.left, place.top, place.width, place.height, Window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
            ::GetModuleHandleW(nullptr), nullptr);
        if (!control)
            throw std::runtime_error(platform::systemErrorText(platform::lastSystemError()));
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
        return control;
    }

    // Sizes the dialog to hold `clientWidth` by `clientHeight` pixels and centres it over the
    // owner, within the owner's monitor.
    void PlaceOver(HWND owner, int clientWidth, int clientHeight)
    {
        RECT frame{0, 0, clientWidth, clientHeight};
        ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(Window, GWL_STYLE)), FALSE,
            static_cast<DWORD>(::GetWindowLongPtrW(Window, GWL_EXSTYLE)));
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        RECT around{};
        if (!owner || !::GetWindowRect(owner, &around))
            around = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        LONG x = (around.left + around.right - width) / 2;
        LONG y = (around.top + around.bottom - height) / 2;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetMonitorInfoW(::MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            x = std::max(work.left, std::min<LONG>(x, work.right - width));
            y = std::max(work.top, std::min<LONG>(y, work.bottom - height));
        }
        ::SetWindowPos(Window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    window::TOptionsDialog& Dialog;
    HWND Window = nullptr;
    HFONT Font = nullptr;
    // Each field's control, group by group.
    std::vector<std::vector<HWND>> Controls;
};

INT_PTR CALLBACK boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* box = reinterpret_cast<OptionsBox*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(box));
        box->Guarded(window, [&] { box->Build(window, ::GetWindow(window, GW_OWNER)); });
        // The focus is set already.
        return FALSE;
    }
    auto* box = reinterpret_cast<OptionsBox*>(::GetWindowLongPtrW(window, DWLP_USER));
    const WORD command = LOWORD(wParam);
    if (!box || message != WM_COMMAND || (command != IDOK && command != IDCANCEL))
        return FALSE;
    // Cancel, Escape and the close box end it at once; OK once the check lets the values through.
    box->Guarded(window, [&] {
        if (command == IDCANCEL || box->Accept())
            ::EndDialog(window, command);
    });
    return TRUE;
}

} // namespace

bool OptionsDialogBox(HWND owner, window::TOptionsDialog& dialog)
{
    const std::vector<WORD> words = dialogTemplate(wideFromUtf8(dialog.Title));
    OptionsBox box(dialog);
    const INT_PTR answer = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr),
        reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner, boxProcedure, reinterpret_cast<LPARAM>(&box));
    if (box.Failure)
        std::rethrow_exception(box.Failure);
    if (answer == -1)
        throw std::runtime_error(platform::systemErrorText(platform::lastSystemError()));
    return answer == IDOK;
}

} // namespace win32app
