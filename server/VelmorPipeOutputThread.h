#pragma once

#include "platform/Pipe.h"
#include "platform/Thread.h"

#include <memory>
#include <string>

namespace server {

class TVelmorController;

// The output pump of one server run: polls the read ends of the server's standard output and
// standard error, reads what is waiting in chunks of at most BufferSize bytes and hands each chunk
// to the main thread, where it raises the controller's OnOutput or OnError. Standard output always
// comes first; the only pause is when both pipes are empty, and it lasts until new output or a stop
// request, so that a silent server costs no wake-ups. It owns both read ends and closes them when it
// ends; it releases itself (see TThread).
class TVelmorPipeOutputThread : public platform::TThread {
public:
    static constexpr std::size_t BufferSize = 8192;

    // Created suspended; Resume() starts it.
    TVelmorPipeOutputThread(std::shared_ptr<TVelmorController> Controller, platform::PipeEnd OutputPipe,
        platform::PipeEnd ErrorPipe, std::shared_ptr<platform::MainThreadInvoker> MainThread);

protected:
    void Execute() override;

private:
    enum class Stream { Output, Error };
    enum class TurnResult { Delivered, Empty, Failed };

    TurnResult PumpOnce(const platform::PipeEnd& Pipe, Stream Which, std::span<char> Scratch);
    void Fire(Stream Which);

    // Destroyed in reverse order: the output pipe is closed before the error pipe.
    std::shared_ptr<TVelmorController> Controller;
    platform::PipeEnd ErrorPipe;
    platform::PipeEnd OutputPipe;
    // Written by the pump only while no hand-over is pending, read by the main thread only during one.
    std::string Buffer;
};

} // namespace server
