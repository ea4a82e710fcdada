#include "app-win32/ConsoleView.h"
#include "MessageServing.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <memory>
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

// Text that comes while the window's thread is idle between chunks, as with a slow pipe, is
// painted at most once a frame, and the flood's end is painted.
TEST_F(ConsoleViewTest, AFloodIsPaintedOnceAFrameAndToItsEnd)
{
    serveUntil([&] { return !Paints.empty(); });
    ASSERT_FALSE(Paints.empty()) << "the shown view was never painted";
    serveWaitingMessages();
    Paints.clear();

    const auto floodEnd = Clock::now() + 300ms;
    Clock::time_point lastAppend;
    while (Clock::now() < floodEnd) {
        lastAppend = Clock::now();
        View->Append("a line of server output\r\n");
        serveWaitingMessages();
    }
    serveUntil([&] { return !Paints.empty() && Paints.back() > lastAppend; });

    ASSERT_FALSE(Paints.empty());
    EXPECT_GT(Paints.back(), lastAppend) << "the flood's end was not painted";
    EXPECT_GE(Paints.size(), 3u) << "the view was not painted during the flood";
    for (std::size_t i = 1; i < Paints.size(); ++i)
        EXPECT_GE(Paints[i] - Paints[i - 1], 12ms) << "paints " << i << " and " << i + 1 << " within a frame";
}
