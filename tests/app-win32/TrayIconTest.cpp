// The tray icon and the window it hides, with the shell's notification area there or not.
#include "app-win32/TrayIcon.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

using win32app::TTrayIcon;

namespace {

// A shown window whose messages go through the icon first, as the main window's do, and a shell
// whose notification area the test takes away and brings back.
class TrayIconTest : public ::testing::Test {
protected:
    TrayIconTest()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TrayIconTestWindow";
        ::RegisterClassW(&windowClass);
        Window = ::CreateWindowExW(0, L"TrayIconTestWindow", L"tray icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
            320, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    ~TrayIconTest() override
    {
        ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        Icon.reset();
        ::DestroyWindow(Window);
    }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* icon = reinterpret_cast<TTrayIcon*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (icon && icon->HandleMessage(message, wParam, lParam))
            return 0;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void createIcon()
    {
        Icon = std::make_unique<TTrayIcon>(Window, [this](DWORD message, NOTIFYICONDATAW* data) -> BOOL {
            if (message == NIM_ADD && ShellUp)
                IconMessage = data->uCallbackMessage;
            if (!ShellUp)
                ::SetLastError(ERROR_TIMEOUT);
            return ShellUp;
        });
        ::SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Icon.get()));
    }

    void minimize() { ::ShowWindow(Window, SW_MINIMIZE); }
    void taskbarCreated() { ::SendMessageW(Window, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0); }
    void doubleClickIcon() { ::SendMessageW(Window, IconMessage, 1, WM_LBUTTONDBLCLK); }
    bool shownMinimized() const { return ::IsWindowVisible(Window) && ::IsIconic(Window); }
    bool hidden() const { return !::IsWindowVisible(Window); }

    HWND Window = nullptr;
    std::unique_ptr<TTrayIcon> Icon;
    bool ShellUp = true;
    UINT IconMessage = 0;
};

TEST_F(TrayIconTest, WithoutANotificationAreaMinimizingStaysAMinimizeUntilTheTaskBarComes)
{
    ShellUp = false;
    createIcon();
    minimize();
    EXPECT_TRUE(shownMinimized()) << "hidden with no icon to bring it back";
    ::ShowWindow(Window, SW_RESTORE);

    // The shell's task bar appears: the icon is added, and minimizing hides from then on.
    ShellUp = true;
    taskbarCreated();
    ASSERT_NE(IconMessage, 0u);
    minimize();
    EXPECT_TRUE(hidden());
    doubleClickIcon();
    EXPECT_TRUE(::IsWindowVisible(Window));
    EXPECT_FALSE(::IsIconic(Window));
}

TEST_F(TrayIconTest, ATaskBarThatComesBackWithoutTheIconGivesTheHiddenWindowBackMinimized)
{
    createIcon();
    minimize();
    ASSERT_TRUE(hidden());

    // The shell restarts but the icon cannot be added again.
    ShellUp = false;
    taskbarCreated();
    EXPECT_TRUE(shownMinimized());
    doubleClickIcon();
    EXPECT_TRUE(shownMinimized()) << "a double click on an icon that is not there";

    // Back with the next task bar; the window stays where it is until the operator minimizes it.
    ShellUp = true;
    taskbarCreated();
    EXPECT_TRUE(shownMinimized());
}

// Another copy of the program asks the window to the front, wherever it is: in the tray, or
// minimized on the task bar for want of a notification area.
TEST_F(TrayIconTest, BringingToTheFrontWorksFromTheTrayAndFromTheTaskBar)
{
    for (const bool shellUp : {true, false}) {
        SCOPED_TRACE(shellUp ? "in the tray" : "minimized without a notification area");
        ShellUp = shellUp;
        createIcon();
        minimize();
        ASSERT_EQ(hidden(), shellUp);

        Icon->BringWindowToFront();
        EXPECT_TRUE(::IsWindowVisible(Window));
        EXPECT_FALSE(::IsIconic(Window));
        EXPECT_EQ(::GetForegroundWindow(), Window);
        // Back as from a double click: minimizing hides it again while the icon is there.
        minimize();
        EXPECT_EQ(hidden(), shellUp);
        ::ShowWindow(Window, SW_RESTORE);
    }
}

} // namespace
