// The console's font: applied from the settings at start, chosen with the font command and stored.
#include "window/MainWindowLogic.h"

#include "prefs/ConsoleFont.h"
#include "prefs/SettingsFile.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

namespace window {

void TMainWindowLogic::ApplyStoredConsoleFont()
{
    const prefs::TConsoleFontReading stored = prefs::ReadConsoleFont(*IniFile);
    FrontEnd.SetConsoleFont(stored.Font);
    prefs::WriteConsoleFont(*IniFile, stored.Font);
    if (stored.StyleError)
        FrontEnd.ShowError(*stored.StyleError);
}

void TMainWindowLogic::StoreConsoleFont()
{
    prefs::WriteConsoleFont(*IniFile, FrontEnd.ConsoleFont());
    IniFile->UpdateFile();
}

void TMainWindowLogic::FontItemClick()
try {
    if (FrontEnd.ChooseConsoleFont())
        StoreConsoleFont();
} catch (...) {
    RethrowAsFailureOf(FontFailedAction);
}

} // namespace window
