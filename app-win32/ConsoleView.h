#pragma once

#include "app-win32/ConsoleAccessibility.h"
#include "app-win32/GdiObject.h"
#include "console/TranscriptStore.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace win32app {

// The console view: a read-only text area that shows the end of the transcript, word-wrapped at
// its width, with a vertical scroll bar that shows the position only. It draws only the lines in
// view, so a flood or a transcript of gigabytes costs a frame no more than a screenful does, and
// its repaints are coalesced to about one a frame however often text comes. Assistive technology
// reads the whole text through WM_GETTEXT, answered from the transcript, and screen readers walk
// it through UI Automation (TConsoleAccessibility).
class TConsoleView {
public:
    // A child of `parent` with the control id `id`; screen readers reach it through `uia`.
    TConsoleView(HWND parent, int id, const TUiaCore& uia = SystemUiaCore());
    ~TConsoleView();
    TConsoleView(const TConsoleView&) = delete;
    TConsoleView& operator=(const TConsoleView&) = delete;

    HWND Handle() const { return Window; }
    void Append(std::string_view utf8);
    void Clear();
    const console::TranscriptStore& Transcript() const { return Store; }
    // Where the text shown at the last paint starts.
    std::size_t FirstVisibleByte() const { return FirstByteInView; }
    // The rows drawn at the last paint, top to bottom, as the operator sees them.
    const std::vector<std::wstring>& PaintedRows() const { return RowsInView; }

    // The console's font and text colour; the view repaints in them at once. The text colour
    // follows the system's window text (WM_SYSCOLORCHANGE) until a colour other than the one
    // shown is set: the operator's choice, kept from then on.
    void SetFont(const LOGFONTW& font, COLORREF colour);
    const LOGFONTW& Font() const { return LogFont; }
    COLORREF TextColour() const { return Colour; }

private:
    template <typename Owner>
    friend LRESULT CALLBACK ObjectWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Invalidate();
    // Sets the scroll bar's position, redrawn only when it shows differently.
    void UpdateScrollBar(const SCROLLINFO& scroll);
    // WM_GETTEXT: at most `room` - 1 UTF-16 units of the transcript's start, and a NUL.
    LRESULT CopyText(wchar_t* buffer, std::size_t room) const;

    HWND Window = nullptr;
    console::TranscriptStore Store;
    std::size_t FirstByteInView = 0;
    std::vector<std::wstring> RowsInView;
    TConsoleAccessibility Accessibility;
    LOGFONTW LogFont{};
    UniqueFont FontHandle;
    COLORREF Colour = 0;
    bool ColourFollowsSystem = true;
    // Advances of the font's characters of the first plane, -1 until measured; cleared with the font.
    std::vector<int> CharWidths;
    // A repaint is asked for and has not come yet, since when; when the last one came.
    bool RepaintPending = false;
    std::chrono::steady_clock::time_point RepaintAskedAt;
    std::chrono::steady_clock::time_point LastPaintAt;
};

} // namespace win32app
