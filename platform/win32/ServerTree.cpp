// The server's whole tree, as a stop that lets it end by itself sees it.
#include "platform/ServerProcess.h"

#include "platform/SystemError.h"

#include <windows.h>

namespace platform {

void ServerProcess::askToEnd()
{
    if (!process_)
        return;
    // Ctrl+C goes to every process of a console, from a process attached to it: the program
    // attaches to the server's hidden console for the moment it takes, ignoring the event itself.
    // A program without a console of its own has none to leave first.
    if (!::AttachConsole(static_cast<DWORD>(id_)))
        throw StopError(lastSystemError());
    // Not ignored here, the event would end this program too: then it is not sent.
    const bool sent = ::SetConsoleCtrlHandler(nullptr, TRUE) && ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    const int error = sent ? 0 : lastSystemError();
    if (!::FreeConsole())
        reportSystemError("Cannot leave the server's console", lastSystemError());
    if (!sent)
        throw StopError(error);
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
