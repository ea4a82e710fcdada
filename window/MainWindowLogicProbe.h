#pragma once

#include "platform/SystemTypes.h"
#include "window/MainWindowLogic.h"

namespace window {

// What tests see of the window's server run: whether there is one, whether its server runs and
// which process it is; and the one thing they may do to it, ending a run that a test leaves
// behind, which the window's own restart does the same way. Nothing else of the run is reachable.
class TMainWindowLogicProbe {
public:
    static bool HasRun(const TMainWindowLogic& logic) { return logic.Run != nullptr; }
    static bool ServerRunning(const TMainWindowLogic& logic) { return logic.ServerRunning(); }
    static platform::ProcessId ServerId(const TMainWindowLogic& logic) { return logic.Run ? logic.Run->ServerId() : 0; }
    static void EndRun(TMainWindowLogic& logic) { if (logic.Run) logic.Run->Reap(); }
};

} // namespace window
