// The Win32 calls that make, hold and end the server and its output pipes, made to fail through the platform's table
// of process calls: the window's logic against the real controller and the test server, as on
// Linux. Whatever the row, no server is left once the window has gone.
#include "LogicFixture.h"

#include "ServerTestSupport.h"
#include "platform/SystemError.h"
#include "platform/win32/ProcessCalls.h"
#include "window/ProgramTexts.h"

#include <windows.h>

#include <ostream>

using namespace windowtest;
using window::TAnswer;

namespace {

DWORD InjectedError = 0;

HANDLE WINAPI failingCreateNamedPipe(LPCWSTR, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPSECURITY_ATTRIBUTES)
{
    ::SetLastError(InjectedError);
    return INVALID_HANDLE_VALUE;
}

HANDLE WINAPI failingCreateFile(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    ::SetLastError(InjectedError);
    return INVALID_HANDLE_VALUE;
}

HANDLE WINAPI failingCreateJob(LPSECURITY_ATTRIBUTES, LPCWSTR)
{
    ::SetLastError(InjectedError);
    return nullptr;
}

BOOL WINAPI failingCreateProcess(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
    LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION)
{
    ::SetLastError(InjectedError);
    return FALSE;
}

BOOL WINAPI failingAssign(HANDLE, HANDLE)
{
    ::SetLastError(InjectedError);
    return FALSE;
}

BOOL WINAPI failingTerminateJob(HANDLE, UINT)
{
    ::SetLastError(InjectedError);
    return FALSE;
}

enum class Call { CreateNamedPipe, CreateFile, CreateJobObject, CreateProcess, AssignProcessToJobObject, TerminateJobObject };

// The table's entry for `call` fails with `error` while this lives.
class TScopedFault {
public:
    TScopedFault(Call call, DWORD error) : saved_(platform::win32::processCalls())
    {
        InjectedError = error;
        auto& calls = platform::win32::processCalls();
        switch (call) {
        case Call::CreateNamedPipe:
            calls.CreateNamedPipe = failingCreateNamedPipe;
            break;
        case Call::CreateFile:
            calls.CreateFile = failingCreateFile;
            break;
        case Call::CreateJobObject:
            calls.CreateJobObject = failingCreateJob;
            break;
        case Call::CreateProcess:
            calls.CreateProcess = failingCreateProcess;
            break;
        case Call::AssignProcessToJobObject:
            calls.AssignProcessToJobObject = failingAssign;
            break;
        case Call::TerminateJobObject:
            calls.TerminateJobObject = failingTerminateJob;
            break;
        }
    }
    ~TScopedFault() { platform::win32::processCalls() = saved_; }
    TScopedFault(const TScopedFault&) = delete;
    TScopedFault& operator=(const TScopedFault&) = delete;

private:
    platform::win32::TProcessCalls saved_;
};

struct Row {
    const char* name;
    Call call;
    DWORD error;
    bool onStop;    // the call is made by Stop Server > Yes; otherwise by Start Server
    bool startFails;  // the start fails with the call's error in the box
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const Row Rows[] = {
    // Another program has taken the pipe's name.
    {"CreateNamedPipeW: the server's output pipe", Call::CreateNamedPipe, ERROR_ACCESS_DENIED, false, true},
    {"CreateFileW: the server's end of its output pipe", Call::CreateFile, ERROR_PIPE_BUSY, false, true},
    {"CreateJobObject: the server's job", Call::CreateJobObject, ERROR_NOT_ENOUGH_MEMORY, false, true},
    {"CreateProcessW: the server", Call::CreateProcess, ERROR_ACCESS_DENIED, false, true},
    {"CreateProcessW: a file that is no program", Call::CreateProcess, ERROR_BAD_EXE_FORMAT, false, true},
    {"AssignProcessToJobObject: the suspended server into its job", Call::AssignProcessToJobObject,
        ERROR_ACCESS_DENIED, false, true},
    // The server alone is ended then, and closing the job ends the rest.
    {"TerminateJobObject: the server's processes", Call::TerminateJobObject, ERROR_ACCESS_DENIED, true, false},
};

class ProcessCallFault : public LogicTest, public testing::WithParamInterface<Row> {};

TEST_P(ProcessCallFault, TellsTheOperatorAndLeavesNoServer)
{
    const Row& row = GetParam();
    storeServerPath(TestServer);
    useScript("out:ready\\n");
    makeLogic();
    if (row.onStop) {
        logic->StartItemClick();
        ASSERT_TRUE(mainThread->serveUntil([&] { return frontEnd.console.find("ready") != std::string::npos; }, 20s));
        TScopedFault fault(row.call, row.error);
        frontEnd.answers = {TAnswer::Yes};
        logic->Guarded([this] { logic->StopItemClick(); });
    } else {
        TScopedFault fault(row.call, row.error);
        logic->Guarded([this] { logic->StartItemClick(); });
    }

    std::vector<std::string> boxes;
    for (const std::string& message : frontEnd.errors)
        boxes.push_back(window::ErrorBoxText(message));
    if (row.startFails) {
        const std::string box = window::ErrorBoxText(
            "Cannot start \"" + TestServer + "\": " + platform::systemErrorText(static_cast<int>(row.error), TestServer));
        EXPECT_EQ(boxes, std::vector<std::string>{box});
        EXPECT_EQ(frontEnd.console, starting(TestServer));
    } else {
        EXPECT_EQ(boxes, std::vector<std::string>{});
        EXPECT_TRUE(frontEnd.console.ends_with(stopping(TestServer))) << frontEnd.console;
    }
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(servertest::eventually([] { return servertest::childProcesses().empty(); }, 20s))
        << "a server is left running";
}

INSTANTIATE_TEST_SUITE_P(Calls, ProcessCallFault, testing::ValuesIn(Rows));

} // namespace
