#include "server/VelmorController.h"

#include "server/ControllerLink.h"
#include "server/OutgoingQueue.h"
#include "server/VelmorInputThread.h"
#include "server/VelmorPipeOutputThread.h"

#include "platform/PipeReader.h"

#include <stdexcept>
#include <system_error>

namespace server {

std::unique_ptr<TVelmorController> TVelmorController::Create(std::string ExePath, std::string WorkDir,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
{
    return std::unique_ptr<TVelmorController>(
        new TVelmorController(std::move(ExePath), std::move(WorkDir), std::move(MainThread)));
}

TVelmorController::TVelmorController(std::string ExePath, std::string WorkDir,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
    : ExePath(std::move(ExePath))
    , WorkDir(std::move(WorkDir))
    , MainThread(std::move(MainThread))
    , OwnLink(std::make_shared<TControllerLink>(*this))
{
}

TVelmorController::~TVelmorController()
{
    Abandon();
    OwnLink->Cut();
}

platform::ProcessId TVelmorController::ServerId() const
{
    return Running ? Process->id() : 0;
}

void TVelmorController::Start()
{
    if (Running)
        return;
    platform::Pipe input, output, error;
    platform::PipeEnd outputCopy, errorCopy;
    try {
        input = platform::makePipe();
        output = platform::makePipeForReader();
        error = platform::makePipeForReader();
        platform::setNonBlocking(input.write);
        outputCopy = platform::duplicatePipeEnd(output.read);
        errorCopy = platform::duplicatePipeEnd(error.read);
    } catch (const std::system_error& failure) {
        throw platform::LaunchError(ExePath, failure.code().value());
    }

    auto queue = std::make_shared<TOutgoingQueue>();
    auto writer = std::make_shared<TVelmorInputThread>(*this, std::move(input.write), queue, MainThread);
    // The pump runs before the server exists and finds both pipes empty until it writes.
    auto pump = std::make_shared<TVelmorPipeOutputThread>(
        *this, std::move(output.read), std::move(error.read), MainThread);
    try {
        pump->Resume();
        writer->Resume();
        Process.emplace(platform::ServerProcess::launch(ExePath, WorkDir, input.read, output.write, error.write, Arguments));
        pump->WatchServer(Process->watch());
    } catch (...) {
        // Ending the threads closes their ends; the other ends close as the locals go.
        Process.reset();
        pump->Terminate();
        writer->Terminate();
        throw;
    }
    OutputThread = pump;
    InputThread = writer;
    Outgoing = std::move(queue);
    ServerStdIn = std::move(input.read);
    ServerStdOut = std::move(output.write);
    ServerStdErr = std::move(error.write);
    StdOutRead = std::move(outputCopy);
    StdErrRead = std::move(errorCopy);
    Running = true;
}

void TVelmorController::Stop()
{
    if (Running) {
        // A server that cannot be killed keeps its whole run: a later Stop tries again.
        OwnLink->SetStopping(true);
        try {
            Process->killAndReap();
        } catch (const platform::StopError&) {
            OwnLink->SetStopping(false);
            // An end that the pump has held back meanwhile is the server's own, and told now.
            if (auto pump = OutputThread.lock())
                pump->Wake();
            throw;
        }
        EndRun();
    }
    Running = false;
}

void TVelmorController::AskToEnd()
{
    if (Running)
        Process->askToEnd();
}

bool TVelmorController::TreeAlive() const
{
    return Running && Process->treeAlive();
}

void TVelmorController::Abandon() noexcept
{
    if (!Running)
        return;
    // The server process tries the kill once more as it goes, and says so when that fails.
    EndRun();
    Running = false;
}

void TVelmorController::EndRun()
{
    // The stop requests come before the ends close: by the time the pump's peeks fail for want
    // of a writer, it already sees its request and ends instead of spinning.
    if (auto pump = OutputThread.lock())
        pump->Terminate();
    Process.reset();
    Outgoing->Clear();
    if (auto writer = InputThread.lock())
        writer->Terminate();
    ServerStdErr.reset();
    ServerStdIn.reset();
    ServerStdOut.reset();
    StdOutRead.reset();
    StdErrRead.reset();
}

void TVelmorController::Send(std::string_view Text)
{
    if (!Running || Text.empty())
        return;
    Outgoing->Add(Text);
    if (auto writer = InputThread.lock())
        writer->Wake();
}

} // namespace server
