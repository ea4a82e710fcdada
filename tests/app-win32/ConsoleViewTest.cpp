#include "app-win32/ConsoleView.h"
#include "MessageServing.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using win32app::TConsoleView;
using win32app::test::serveUntil;
using win32app::test::serveWaitingMessages;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A console view in a shown window, with the times its paints began.
class ConsoleViewTest : public ::testing::Test {
protected:
    ConsoleViewTest()
    {
        Parent = ::CreateWindowExW(0, L"STATIC", L"console view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 480, 320,
            nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        View = std::make_unique<TConsoleView>(Parent, 1);
        ::MoveWindow(View->Handle(), 0, 0, 400, 240, TRUE);
        ::SetWindowSubclass(View->Handle(), WatchPaints, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    ~ConsoleViewTest() override
    {
        View.reset();
        ::DestroyWindow(Parent);
    }

    HWND Parent = nullptr;
    std::unique_ptr<TConsoleView> View;
    std::vector<Clock::time_point> Paints;

private:
    static LRESULT CALLBACK WatchPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
        DWORD_PTR test)
    {
        if (message == WM_PAINT)
            reinterpret_cast<ConsoleViewTest*>(test)->Paints.push_back(Clock::now());
        if (message == WM_NCDESTROY)
            ::RemoveWindowSubclass(window, WatchPaints, 0);
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
};

} // namespace

class ConsoleViewFloodTest : public ConsoleViewTest, public testing::WithParamInterface<std::size_t> {};

// Text that comes while the window's thread is idle between chunks, as with a slow pipe, is
// painted at most once a frame, however much the transcript held before, and the last paint
// shows the flood's end.
TEST_P(ConsoleViewFloodTest, AFloodIsPaintedOnceAFrameAndToItsEnd)
{
    std::string lines;
    while (lines.size() < 1024 * 1024)
        lines += "an earlier line of the transcript, one of very many\r\n";
    for (std::size_t held = 0; held < GetParam(); held += lines.size())
        View->Append(lines);
    serveUntil([&] { return !Paints.empty(); });
    ASSERT_FALSE(Paints.empty()) << "the shown view was never painted";
    serveWaitingMessages();
    Paints.clear();

    const auto floodEnd = Clock::now() + 300ms;
    Clock::time_point lastAppend;
    int appends = 0;
    while (Clock::now() < floodEnd) {
        lastAppend = Clock::now();
        View->Append("flood line " + std::to_string(++appends) + "\r\n");
        serveWaitingMessages();
    }
    serveUntil([&] { return !Paints.empty() && Paints.back() > lastAppend; });

    ASSERT_FALSE(Paints.empty());
    EXPECT_GT(Paints.back(), lastAppend) << "the flood's end was not painted";
    EXPECT_GE(Paints.size(), 3u) << "the view was not painted during the flood";
    EXPECT_LT(Paints.size(), static_cast<std::size_t>(appends));
    for (std::size_t i = 1; i < Paints.size(); ++i)
        EXPECT_GE(Paints[i] - Paints[i - 1], 12ms) << "paints " << i << " and " << i + 1 << " within a frame";
    // The last rows painted are the flood's last lines, and the empty one behind its final break.
    const std::vector<std::wstring>& rows = View->PaintedRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 3], L"flood line " + std::to_wstring(appends - 1));
    EXPECT_EQ(rows[rows.size() - 2], L"flood line " + std::to_wstring(appends));
    EXPECT_EQ(rows.back(), L"");
}

INSTANTIATE_TEST_SUITE_P(Transcripts, ConsoleViewFloodTest, testing::Values(0, 256 * 1024 * 1024),
    [](const auto& info) { return info.param == 0 ? std::string("Empty") : std::string("Of256MiB"); });
