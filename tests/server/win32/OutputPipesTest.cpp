// The server's output pipes on Windows: the pump sleeps in one wait while the server is silent,
// and the server's ends of the pipes reach no other process.
#include "ServerTestSupport.h"
#include "platform/win32/PauseCount.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <sstream>
#include <string>

using namespace servertest;

namespace {

// Under the old polling, a silent server cost the pump five looks a second; and a pump that
// missed output after a quiet spell would show it only at the next look, or never.
TEST(OutputPipes, ASilentServerNeverWakesThePumpAndItsNextOutputWakesItOnce)
{
    ServerRun run("out:ready\\n;echo");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("ready"));
    // The start's own wake-up (the watch on the server handed to the pump) may come after the
    // first output: let it pass first.
    run.mainThread->serveFor(500ms);

    const unsigned long before = platform::win32::readerPausesEnded();
    run.mainThread->serveFor(2s);
    EXPECT_EQ(platform::win32::readerPausesEnded() - before, 0u) << "the pump woke up with nothing to read";

    // The line travels to the server and back in one write each way.
    run.controller->Send("late\r\n");
    ASSERT_TRUE(run.waitForOutput("late\r\n"));
    EXPECT_EQ(platform::win32::readerPausesEnded() - before, 1u);
}

// A child that the program starts for some other purpose, inheriting whatever is inheritable, must
// not take the server's ends along: the server's output would then never end with the server. The
// server inherited its ends under the program's own handle values, which it prints.
TEST(OutputPipes, TheServersEndsReachNoOtherChild)
{
    ServerRun run("handles");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("\n"));
    std::istringstream values(run.output());
    std::string output, error;
    values >> output >> error;

    std::wstring self = platform::win32::wideFromUtf8(VELMOR_TEST_SERVER);
    std::wstring commandLine = L"\"" + self + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION other{};
    ASSERT_TRUE(::CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
        nullptr, &startup, &other))
        << ::GetLastError();
    for (const std::string& value : {output, error}) {
        SCOPED_TRACE(value);
        const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(value, nullptr, 16)));
        HANDLE copy = nullptr;
        EXPECT_FALSE(::DuplicateHandle(other.hProcess, handle, ::GetCurrentProcess(), &copy, 0, FALSE,
            DUPLICATE_SAME_ACCESS))
            << "the other child holds the server's end";
        if (copy)
            ::CloseHandle(copy);
    }
    ::TerminateProcess(other.hProcess, 0);
    ::CloseHandle(other.hThread);
    ::CloseHandle(other.hProcess);
}

} // namespace
