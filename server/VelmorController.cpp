#include "server/VelmorController.h"

#include "platform/SystemError.h"
#include "server/VelmorPipeOutputThread.h"

#include <stdexcept>
#include <system_error>

namespace server {

std::shared_ptr<TVelmorController> TVelmorController::Create(std::string ExePath, std::string WorkDir,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
{
    return std::shared_ptr<TVelmorController>(
        new TVelmorController(std::move(ExePath), std::move(WorkDir), std::move(MainThread)));
}

TVelmorController::TVelmorController(std::string ExePath, std::string WorkDir,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
    : ExePath(std::move(ExePath))
    , WorkDir(std::move(WorkDir))
    , MainThread(std::move(MainThread))
{
}

TVelmorController::~TVelmorController()
{
    Stop();
}

void TVelmorController::Start()
{
    if (Running)
        return;
    platform::Pipe input, output, error;
    try {
        input = platform::makePipe();
        output = platform::makePipe();
        error = platform::makePipe();
        platform::setNonBlocking(input.write);
    } catch (const std::system_error& failure) {
        throw platform::LaunchError(ExePath, failure.code().value());
    }

    // The pump runs before the server exists and finds both pipes empty until it writes.
    auto pump = std::make_shared<TVelmorPipeOutputThread>(
        shared_from_this(), std::move(output.read), std::move(error.read), MainThread);
    pump->Resume();
    OutputThread = pump;

    try {
        Process.emplace(platform::ServerProcess::launch(ExePath, WorkDir, input.read, output.write, error.write));
    } catch (...) {
        // Ending the pump closes the read ends; the other ends close as the locals go.
        pump->Terminate();
        throw;
    }
    StdInWrite = std::move(input.write);
    ServerStdIn = std::move(input.read);
    ServerStdOut = std::move(output.write);
    ServerStdErr = std::move(error.write);
    Running = true;
}

void TVelmorController::Stop()
{
    if (Running) {
        Process->killAndReap();
        Process.reset();
        // The stop request comes before the write ends close: by the time the pump's peeks fail
        // for want of a writer, it already sees the request and ends instead of spinning.
        if (auto pump = OutputThread.lock())
            pump->Terminate();
        ServerStdErr.reset();
        StdInWrite.reset();
        ServerStdIn.reset();
        ServerStdOut.reset();
    }
    Running = false;
}

void TVelmorController::Send(std::string_view Text)
{
    if (!Running)
        return;
    std::size_t written;
    try {
        written = platform::writePipeWithin(StdInWrite, Text, SendTimeout);
    } catch (const std::system_error& failure) {
        throw std::runtime_error("Cannot send to the server: " + platform::systemErrorText(failure.code().value()));
    }
    if (written < Text.size()) {
        throw std::runtime_error("The server is not reading its input: " + std::to_string(Text.size() - written)
            + " of " + std::to_string(Text.size()) + " bytes could not be sent");
    }
}

} // namespace server
