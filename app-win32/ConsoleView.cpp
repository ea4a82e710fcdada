#include "app-win32/ConsoleView.h"

#include "app-win32/WindowClass.h"
#include "console/ConsoleTail.h"
#include "console/ConsoleWrap.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace win32app {

namespace {

constexpr wchar_t ViewClass[] = L"VelmorConsoleView";
// Repaints come at most once a frame. A flood keeps the window's thread busy with hand-overs,
// and the system sends WM_PAINT and WM_TIMER only to an idle queue: a repaint asked for longer
// ago than a frame is done at once.
constexpr auto FrameTime = std::chrono::milliseconds(16);
constexpr UINT_PTR RepaintTimer = 1;

} // namespace

TConsoleView::TConsoleView(HWND parent, int id, const TUiaCore& uia) : Accessibility(*this, uia)
{
    WNDCLASSEXW viewClass{};
    viewClass.lpfnWndProc = ObjectWindowProcedure<TConsoleView>;
    viewClass.lpszClassName = ViewClass;
    RegisterWindowClass(viewClass, "console view");
    Window = ::CreateWindowExW(WS_EX_CLIENTEDGE, ViewClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
    if (!Window)
        throw std::runtime_error("Cannot create the console view: "
            + platform::systemErrorText(platform::lastSystemError()));
    Colour = ::GetSysColor(COLOR_WINDOWTEXT);
}

TConsoleView::~TConsoleView()
{
    if (Window) {
        Accessibility.Disconnect();
        ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        ::DestroyWindow(Window);
    }
}

void TConsoleView::Append(std::string_view utf8)
{
    Store.append(utf8);
    Invalidate();
    Accessibility.TextChanged();
}

void TConsoleView::Clear()
{
    Store.clear();
    Invalidate();
    Accessibility.TextChanged();
}

void TConsoleView::SetFont(const LOGFONTW& font, COLORREF colour)
{
    HFONT handle = ::CreateFontIndirectW(&font);
    if (!handle)
        throw std::runtime_error("Cannot create the console font: "
            + platform::systemErrorText(platform::lastSystemError()));
    FontHandle.reset(handle);
    CharWidths.clear();
    LogFont = font;
    if (colour != Colour)
        ColourFollowsSystem = false;
    Colour = colour;
    Invalidate();
}

void TConsoleView::Invalidate()
{
    const auto now = std::chrono::steady_clock::now();
    if (RepaintPending) {
        if (now - RepaintAskedAt >= FrameTime) {
            ::InvalidateRect(Window, nullptr, FALSE);
            ::UpdateWindow(Window);
        }
        return;
    }
    RepaintPending = true;
    RepaintAskedAt = now;
    // Where the queue is often idle (a slow pipe), WM_PAINT would come after every chunk and the
    // painting would take the window's thread from the flood.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(LastPaintAt + FrameTime - now);
    if (wait.count() > 0) {
        if (::SetTimer(Window, RepaintTimer, static_cast<UINT>(wait.count()), nullptr))
            return;
        platform::reportSystemError("Pacing the console's repaints", platform::lastSystemError());
    }
    ::InvalidateRect(Window, nullptr, FALSE);
}

LRESULT TConsoleView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = Accessibility.Handle(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_TIMER:
        if (wParam != RepaintTimer)
            break;
        ::KillTimer(Window, RepaintTimer);
        ::InvalidateRect(Window, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Paint() fills the background with the text, without a flicker in between.
        return 1;
    case WM_SIZE:
        Invalidate();
        return 0;
    case WM_SYSCOLORCHANGE:
        if (ColourFollowsSystem)
            Colour = ::GetSysColor(COLOR_WINDOWTEXT);
        Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FontHandle.get());
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Store.utf16Size());
    case WM_GETTEXT:
        return CopyText(reinterpret_cast<wchar_t*>(lParam), static_cast<std::size_t>(wParam));
    case WM_SETTEXT:
        // The text comes from appends only.
        return FALSE;
    }
    return ::DefWindowProcW(Window, message, wParam, lParam);
}

LRESULT TConsoleView::CopyText(wchar_t* buffer, std::size_t room) const
{
    if (!buffer || room == 0)
        return 0;
    const std::size_t end = Store.byteAtUtf16(room - 1);
    std::wstring text = platform::win32::wideFromUtf8(Store.bytes(0, end));
    // A character of two UTF-16 units that does not fit whole is left out.
    if (text.size() > room - 1)
        text.resize(room - 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return static_cast<LRESULT>(text.size());
}

void TConsoleView::Paint()
{
    RepaintPending = false;
    LastPaintAt = std::chrono::steady_clock::now();
    ::KillTimer(Window, RepaintTimer);
    PAINTSTRUCT paint;
    const HDC context = ::BeginPaint(Window, &paint);
    RECT client;
    ::GetClientRect(Window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;

    // Drawn off screen, then copied in one go.
    const HDC buffer = ::CreateCompatibleDC(context);
    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(context, std::max(width, 1), std::max(height, 1)));
    const HGDIOBJ oldBitmap = ::SelectObject(buffer, bitmap.get());
    const HGDIOBJ oldFont = ::SelectObject(buffer, FontHandle ? FontHandle.get() : ::GetStockObject(SYSTEM_FIXED_FONT));
    ::FillRect(buffer, &client, ::GetSysColorBrush(COLOR_WINDOW));
    ::SetTextColor(buffer, Colour);
    ::SetBkMode(buffer, TRANSPARENT);

    TEXTMETRICW metrics;
    ::GetTextMetricsW(buffer, &metrics);
    const int lineSpacing = std::max(1, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading));
    const int tabWidth = 8 * metrics.tmAveCharWidth;
    const console::TConsoleMetrics consoleMetrics{static_cast<double>(metrics.tmAveCharWidth),
        static_cast<double>(lineSpacing)};
    if (CharWidths.empty())
        CharWidths.assign(0x10000, -1);
    auto charWidth = [&](char32_t code) -> double {
        if (code < 0x10000) {
            int& known = CharWidths[code];
            if (known < 0 && !::GetCharWidth32W(buffer, code, code, &known))
                known = metrics.tmAveCharWidth;
            return known;
        }
        // Beyond the first plane: a surrogate pair.
        const wchar_t pair[] = {static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)),
            static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
        SIZE size{};
        ::GetTextExtentPoint32W(buffer, pair, 2, &size);
        return size.cx;
    };

    // The rows in view, bottom up: each logical line wrapped into rows, the last row first.
    std::vector<std::wstring> rows;
    auto layOutLine = [&](std::size_t from, std::size_t to) {
        const std::string line = Store.bytes(from, to);
        const std::vector<console::TConsoleRow> wrapped = console::WrapLine(line, width, tabWidth, charWidth);
        for (auto row = wrapped.rbegin(); row != wrapped.rend(); ++row)
            rows.push_back(platform::win32::wideFromUtf8(std::string_view(line).substr(row->From, row->To - row->From)));
        return static_cast<double>(wrapped.size() * lineSpacing);
    };
    const std::size_t budget = console::TailByteBudget(consoleMetrics, width, height);
    const console::TConsoleTail tail = console::LayOutTail(Store, budget, height, layOutLine);

    int top = static_cast<int>(console::TailTop(tail, 0, height));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (top + lineSpacing > 0 && !row->empty())
            ::TabbedTextOutW(buffer, 0, top, row->c_str(), static_cast<int>(row->size()), 1, &tabWidth, 0);
        top += lineSpacing;
    }
    RowsInView.assign(std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend()));
    ::BitBlt(context, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
    ::SelectObject(buffer, oldFont);
    ::SelectObject(buffer, oldBitmap);
    ::DeleteDC(buffer);
    ::EndPaint(Window, &paint);

    // The scroll bar shows where the view stands: always at the end.
    FirstByteInView = tail.FirstByte;
    const console::TConsoleScrollBar bar = console::ScrollBarFor(Store.size(), Store.size() - tail.FirstByte);
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    scroll.nMin = 0;
    scroll.nMax = bar.Hidden + bar.PageStep - 1;
    scroll.nPage = static_cast<UINT>(bar.PageStep);
    scroll.nPos = bar.Hidden;
    UpdateScrollBar(scroll);
}

void TConsoleView::UpdateScrollBar(const SCROLLINFO& scroll)
{
    // Drawing the scroll bar costs more than drawing the text (under Wine five times the rest of
    // a paint), and during a flood its thumb stays put for megabytes: it is redrawn only when
    // what it shows has changed.
    auto shown = [this] {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        if (!::GetScrollBarInfo(Window, OBJID_VSCROLL, &info))
            platform::reportSystemError("Reading the console's scroll bar", platform::lastSystemError());
        return info;
    };
    const SCROLLBARINFO before = shown();
    ::SetScrollInfo(Window, SB_VERT, &scroll, FALSE);
    const SCROLLBARINFO after = shown();
    if (after.xyThumbTop != before.xyThumbTop || after.xyThumbBottom != before.xyThumbBottom
        || !std::ranges::equal(after.rgstate, before.rgstate) || !::EqualRect(&after.rcScrollBar, &before.rcScrollBar))
        ::SetScrollInfo(Window, SB_VERT, &scroll, TRUE);
}

} // namespace win32app
