// The log of every run (Options > Keep a Log File) and File > Save Console As.
#include "window/MainWindowLogic.h"

#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <algorithm>

namespace window {

void TMainWindowLogic::KeepLogItemClick()
try {
    const bool keep = !KeepingLog;
    IniFile->WriteString(prefs::kServerSection, prefs::kKeepLogKey, keep ? "1" : "0");
    KeepingLog = keep;
    FrontEnd.CheckKeepLogItem(keep);
    // Unchecked, the running log ends now; checked, the next start begins one.
    if (!keep && Run)
        Run->EndLog();
    IniFile->UpdateFile();
} catch (...) {
    RethrowAsFailureOf(LogSettingFailedAction);
}

void TMainWindowLogic::SaveConsoleAsItemClick()
try {
    // The transcript as it stands at the click: what arrives while the dialog is open is not in it.
    console::TranscriptSnapshot transcript = FrontEnd.ConsoleSnapshot();
    std::optional<std::string> path = FrontEnd.ChooseSaveFile(TConsoleSave::DefaultFileName(std::chrono::system_clock::now()));
    if (!path)
        return;
    std::erase_if(Saves, [](const std::unique_ptr<TConsoleSave>& save) { return save->Finished(); });
    Saves.push_back(std::make_unique<TConsoleSave>(std::move(transcript), *path, MainThread,
        [this](const std::optional<std::string>& failure) {
            if (failure)
                FrontEnd.ShowError(SaveFailedText(*failure));
        }));
} catch (...) {
    RethrowAsFailureOf(SaveConsoleFailedAction);
}

bool TMainWindowLogic::SavingConsole() const
{
    return std::any_of(Saves.begin(), Saves.end(), [](const std::unique_ptr<TConsoleSave>& save) { return !save->Finished(); });
}

} // namespace window
