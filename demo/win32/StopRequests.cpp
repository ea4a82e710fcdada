#include "demo/StopRequests.h"

#include "demo/StandardStreams.h"

#include <windows.h>

#include <string>
#include <utility>

namespace demo {
namespace {

// Never destroyed: the system calls the handler on a thread of its own, which may still run
// while the process ends.
std::function<void(std::string_view)>* stopRequest = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        (*stopRequest)("Ctrl+C");
        return TRUE;
    case CTRL_BREAK_EVENT:
        (*stopRequest)("Ctrl+Break");
        return TRUE;
    default:
        // Closing the console, logging off, shutting down: the system's own handling.
        return FALSE;
    }
}

void tellFailure(const char* what)
{
    writeAll(Stream::Error, std::string(what) + " (error " + std::to_string(::GetLastError()) + ")\n");
}

} // namespace

void watchStopRequests(std::function<void(std::string_view what)> request)
{
    stopRequest = new std::function<void(std::string_view)>(std::move(request));
    // A process started in a new process group begins with Ctrl+C ignored, which would keep it
    // from the handler; Ctrl+Break reaches it either way.
    if (!::SetConsoleCtrlHandler(nullptr, FALSE))
        tellFailure("Cannot take Ctrl+C");
    if (!::SetConsoleCtrlHandler(onConsoleEvent, TRUE))
        tellFailure("Cannot watch for Ctrl+C and Ctrl+Break");
}

} // namespace demo
