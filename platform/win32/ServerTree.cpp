// The server's whole tree, as a stop that lets it end by itself sees it.
#include "platform/ServerProcess.h"

#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"

#include <windows.h>

namespace platform {
namespace {

// How long the program waits for the Ctrl+C it makes to reach itself too, before it leaves the
// server's console; it comes within milliseconds.
constexpr DWORD OwnInterruptWaitMs = 2000;

// Set once the Ctrl+C that the program made has reached its own handler. Made once, on the main
// thread, and kept for as long as the process lasts, since the system's handler thread may use it.
HANDLE ownInterruptArrived()
{
    static const win32::UniqueHandle arrived(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return arrived.get();
}

// The program takes the Ctrl+C it makes as nothing. A handler and not the attribute that ignores
// Ctrl+C: every process the program starts later would inherit that attribute, and a server
// would not hear the next stop.
BOOL WINAPI takeOwnInterrupt(DWORD event)
{
    if (event != CTRL_C_EVENT)
        return FALSE;
    ::SetEvent(ownInterruptArrived());
    return TRUE;
}

} // namespace

void ServerProcess::askToEnd()
{
    if (!process_)
        return;
    const HANDLE arrived = ownInterruptArrived();
    if (!arrived)
        throw StopError(lastSystemError());
    // Ctrl+C goes to every process of a console, from a process attached to it: the program
    // attaches to the server's hidden console for the moment it takes. A program without a
    // console of its own has none to leave first.
    if (!::AttachConsole(static_cast<DWORD>(id_)))
        throw StopError(lastSystemError());
    // Joining a console leaves the process with the default handler alone, which would end the
    // program: its own goes first. Without it, the event is not made.
    const bool sent = ::SetConsoleCtrlHandler(takeOwnInterrupt, TRUE) && ::ResetEvent(arrived)
        && ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    const int error = sent ? 0 : lastSystemError();
    // Leaving the console puts the default handler back: the event must have come by then.
    const bool arrivedInTime = sent && ::WaitForSingleObject(arrived, OwnInterruptWaitMs) == WAIT_OBJECT_0;
    if (!::FreeConsole())
        reportSystemError("Cannot leave the server's console", lastSystemError());
    if (!sent)
        throw StopError(error);
    // Should it still come, it finds the handler again.
    if (!arrivedInTime && !::SetConsoleCtrlHandler(takeOwnInterrupt, TRUE))
        reportSystemError("Cannot take Ctrl+C outside the server's console", lastSystemError());
}

bool ServerProcess::treeAlive() const
{
    if (!job_)
        return false;
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!::QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &accounting,
            sizeof accounting, nullptr)) {
        // Cannot tell: whether the server itself runs is all there is to go by.
        return ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
    }
    return accounting.ActiveProcesses > 0;
}

} // namespace platform
