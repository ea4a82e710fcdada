#pragma once

#include "platform/MainThreadInvoker.h"
#include "platform/Pipe.h"
#include "platform/ServerProcess.h"

#include <functional>
#include <memory>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class TVelmorController;
class TVelmorPipeOutputThread;

// One chunk of server output (1 to 8192 raw bytes) with the controller that read it.
using TServerTextEvent = std::function<void(TVelmorController& Sender, const std::string& Text)>;

// One run of the server: launches it with its standard streams on pipes, pumps its output back to
// the main thread, writes operator input to it and kills it. Every start uses a new controller.
// Shared ownership: the owner and the output pump both hold it, so it lives as long as either.
// All operations run on the main thread.
class TVelmorController : public std::enable_shared_from_this<TVelmorController> {
public:
    static std::shared_ptr<TVelmorController> Create(std::string ExePath, std::string WorkDir,
        std::shared_ptr<platform::MainThreadInvoker> MainThread);
    ~TVelmorController();

    TVelmorController(const TVelmorController&) = delete;
    TVelmorController& operator=(const TVelmorController&) = delete;

    const std::string ExePath;
    const std::string WorkDir;
    // Set before Start and left alone afterwards: the pump reads them from its own thread.
    TServerTextEvent OnError;
    TServerTextEvent OnOutput;

    // Throws std::runtime_error naming the path and the system's reason when the server cannot be
    // launched; everything made so far is released then and the controller stays not running.
    void Start();
    void Stop();
    // Writes Text unchanged while running. Throws std::runtime_error when the server does not take
    // the bytes within SendTimeout (it does not read its input, or has ended).
    void Send(std::string_view Text);
    bool IsRunning() const { return Running; }

    static constexpr std::chrono::milliseconds SendTimeout{2000};

private:
    TVelmorController(std::string ExePath, std::string WorkDir,
        std::shared_ptr<platform::MainThreadInvoker> MainThread);

    std::shared_ptr<platform::MainThreadInvoker> MainThread;
    std::weak_ptr<TVelmorPipeOutputThread> OutputThread;
    std::optional<platform::ServerProcess> Process;
    bool Running = false;
    platform::PipeEnd StdInWrite;
    // The server's own ends, kept until Stop so that each output pipe always has a writer.
    platform::PipeEnd ServerStdIn;
    platform::PipeEnd ServerStdOut;
    platform::PipeEnd ServerStdErr;
};

} // namespace server
