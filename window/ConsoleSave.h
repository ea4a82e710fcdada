#pragma once

#include "console/TranscriptStore.h"
#include "window/BackgroundFileWork.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class MainThreadInvoker;
}

namespace window {

// File > Save Console As: writes a snapshot of the console's transcript to the file the operator
// chose, on a thread of its own, so that the window keeps answering while a large transcript is
// written; on Windows in the ANSI code page, as the server wrote it.
class TConsoleSave {
public:
    // onDone runs on the main thread when the file is written, with why it could not be, if so.
    // Throws std::system_error when no thread can be made.
    TConsoleSave(console::TranscriptSnapshot transcript, std::string path,
        std::shared_ptr<platform::MainThreadInvoker> mainThread,
        std::function<void(const std::optional<std::string>& failure)> onDone);

    bool Finished() const { return Writer.Finished(); }

    // "Velmor-YYYY-MM-DD.log" for the local date of `now`: the name the save dialog offers.
    static std::string DefaultFileName(std::chrono::system_clock::time_point now);

private:
    TBackgroundFileWork Writer;
};

} // namespace window
