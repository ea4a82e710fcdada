#pragma once

#include "app-win32/GdiObject.h"
#include "app-win32/TrayIcon.h"

#include <windows.h>

#include <memory>

namespace win32app {

// The program's single window on Windows: the console view above, the entry strip below and the
// menu bar. It draws and forwards; what the commands do is the shared window logic's.
class TMainForm {
public:
    // Creates the window hidden; Show() shows it the way the program was started.
    TMainForm();
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    void Show(int showCommand);
    HWND Handle() const { return Window; }
    // Runs the message loop until the window is gone; the keyboard moves between the controls
    // as in a dialog (Tab, Shift+Tab, access keys).
    int Run();

    HWND Window = nullptr;
    HMENU MainMenu = nullptr;
    HWND BottomPanel = nullptr;
    HWND SendEdit = nullptr;
    HWND SendButton = nullptr;
    HWND TopPanel = nullptr;
    HWND MainMemo = nullptr;
    std::unique_ptr<TTrayIcon> JvTrayIcon1;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateComponents();
    void ApplyMenuFont();
    void LayOut();
    void Command(int id);
    void OpenHelpLink(const char* address);
    int Dpi() const;

    // The entry strip's font: the system's menu font, as the strip shows it.
    UniqueFont MenuFont;
    // The control that had the focus when the window was last deactivated.
    HWND FocusedControl = nullptr;
};

} // namespace win32app
