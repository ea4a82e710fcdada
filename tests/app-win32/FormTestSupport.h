#pragma once

#include "app-win32/MainForm.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace win32app::test {

// A folder of its own holding a settings file, removed with everything in it.
class TSettingsFolder {
public:
    explicit TSettingsFolder(const std::string& settings);
    ~TSettingsFolder();
    TSettingsFolder(const TSettingsFolder&) = delete;
    TSettingsFolder& operator=(const TSettingsFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    std::string SettingsPath() const { return (Folder / "VelmorWrapper.ini").string(); }
    std::string SettingsBytes() const;

private:
    std::filesystem::path Folder;
};

// The main window as the program makes and shows it at start from a settings file, ended as at
// the program's end (which writes the settings) when the object goes.
class TStartedForm {
public:
    explicit TStartedForm(const TSettingsFolder& settings);
    ~TStartedForm();
    TStartedForm(const TStartedForm&) = delete;
    TStartedForm& operator=(const TStartedForm&) = delete;

    TMainForm& Form() { return *MainForm; }
    // Ends the window now, as closing it with no server running does.
    void End();

private:
    std::unique_ptr<TMainForm> MainForm;
};

// The face and the metrics of the font a window answers WM_GETFONT with, as the system made it.
struct TRealizedFont {
    std::wstring Face;
    TEXTMETRICW Metrics{};
};
TRealizedFont RealizedFont(HWND window);

// The LOGFONT of the font a window answers WM_GETFONT with.
LOGFONTW LogicalFont(HWND window);

// Presses OK in the next dialog this thread opens, once it is up, after `change` has done its
// part in the dialog; for a modal dialog opened by a call that only returns when it is gone.
void PressOkInNextDialog(std::function<void(HWND dialog)> change = {});

} // namespace win32app::test
