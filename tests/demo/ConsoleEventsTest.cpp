// The demo server on Windows: Ctrl+C and Ctrl+Break that reach it through its console save the
// world and end it with exit code 0, as "stop" does, and after "hang" they change nothing. The
// server runs as the program runs it (platform::ServerProcess), in the hidden console that Windows
// gives it; the test attaches to that console to make the events, as a keyboard on it would.
#include "ProcessProbe.h"
#include "platform/Pipe.h"
#include "platform/ProcessWatch.h"
#include "platform/ServerProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using servertest::eventually;

bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The demo server and everything it prints, collected by a thread of the test's.
class DemoServer {
public:
    DemoServer()
    {
        // Without a console of the test's, Windows gives the server one of its own, as it does when
        // the window program starts it. (Wine lets nobody attach to a console that the server
        // shares with the process that started it.) Without one to leave, the call fails, and the
        // test is where it wants to be all the same.
        ::FreeConsole();
        platform::Pipe input = platform::makePipe();
        platform::Pipe output = platform::makePipe();
        process_.emplace(platform::ServerProcess::launch(VELMOR_DEMO_SERVER, "", input.read, output.write, output.write));
        input_ = std::move(input.write);
        watch_ = process_->watch();
        // Our copy of the write end gone, the reader sees the end once the server has gone.
        output.write.reset();
        reader_ = std::thread([this, end = std::move(output.read)] {
            char buffer[4096];
            while (const std::size_t count = platform::readPipe(end, buffer)) {
                std::lock_guard lock(mutex_);
                output_.append(buffer, count);
            }
        });
    }
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;
    ~DemoServer()
    {
        process_.reset();
        reader_.join();
        // The console the test joined, if it did.
        ::FreeConsole();
    }

    // The output so far, with the console's CR LF line ends as LF.
    std::string output()
    {
        std::lock_guard lock(mutex_);
        std::string text = output_;
        std::erase(text, '\r');
        return text;
    }
    bool waitForOutput(const std::string& text)
    {
        return eventually([&] { return output().find(text) != std::string::npos; }, 20s);
    }

    void send(const std::string& line)
    {
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(input_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr));
        ASSERT_EQ(written, line.size());
    }

    // Makes `event` in the server's console, as a key pressed in it would. The test joins the
    // console for that until the server goes, and takes the event itself too, ignoring it. 0, or
    // why the system could not.
    DWORD sendConsoleEvent(DWORD event)
    {
        if (!::AttachConsole(process_->id()))
            return ::GetLastError();
        static const bool ignoring = ::SetConsoleCtrlHandler(ignoreEvent, TRUE);
        if (!ignoring)
            return ::GetLastError();
        return ::GenerateConsoleCtrlEvent(event, 0) ? 0 : ::GetLastError();
    }

    std::optional<platform::ProcessEnd> end() { return watch_.end(); }
    std::optional<platform::ProcessEnd> waitForEnd()
    {
        std::optional<platform::ProcessEnd> ended;
        eventually([&] { return (ended = watch_.end()).has_value(); }, 20s);
        return ended;
    }

private:
    static BOOL WINAPI ignoreEvent(DWORD) { return TRUE; }

    std::optional<platform::ServerProcess> process_;
    platform::PipeEnd input_;
    platform::ProcessWatch watch_;
    std::mutex mutex_;
    std::string output_;
    std::thread reader_;
};

const std::string Ready = "Server ready. Type \"help\" for a list of commands.\n";

struct ConsoleEvent {
    const char* name;  // as the server names it
    const char* id;    // as the test's name
    DWORD event;
};

void PrintTo(const ConsoleEvent& event, std::ostream* out)
{
    *out << event.name;
}

class DemoConsoleEvent : public testing::TestWithParam<ConsoleEvent> {
protected:
    // Sends the event, or skips the test where the system cannot make it.
    void sendEvent(DemoServer& server)
    {
        const DWORD error = server.sendConsoleEvent(GetParam().event);
        // Wine 8 makes Ctrl+C alone: Ctrl+Break fails as an invalid handle, for any process group.
        if (error == ERROR_INVALID_HANDLE && GetParam().event == CTRL_BREAK_EVENT && underWine())
            GTEST_SKIP() << "Wine cannot make Ctrl+Break in a console";
        ASSERT_EQ(error, 0u) << "GenerateConsoleCtrlEvent failed";
    }
};

TEST_P(DemoConsoleEvent, SavesAndEndsTheServerWithExitCode0)
{
    DemoServer server;
    ASSERT_TRUE(server.waitForOutput(Ready)) << server.output();
    sendEvent(server);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::optional<platform::ProcessEnd> end = server.waitForEnd();
    ASSERT_TRUE(end) << "still running after " << GetParam().name << ":\n" << server.output();
    EXPECT_EQ(end->exitCode, 0);
    ASSERT_TRUE(eventually([&] { return server.output().ends_with("Server stopped.\n"); }, 5s));
    EXPECT_TRUE(server.output().ends_with(std::string(GetParam().name) + " received: stopping the server.\n"
        "Saving world \"demo\"...\nSaved.\nServer stopped.\n")) << server.output();
}

TEST_P(DemoConsoleEvent, ChangesNothingOnceTheServerHangs)
{
    DemoServer server;
    ASSERT_TRUE(server.waitForOutput(Ready)) << server.output();
    server.send("hang\r\n");
    ASSERT_TRUE(server.waitForOutput("Hanging: ")) << server.output();
    sendEvent(server);
    if (IsSkipped() || HasFatalFailure())
        return;
    // Longer than a save takes. (That the event reaches a server at all, the case above shows.)
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(server.end()) << "a hanging server ended";
    EXPECT_EQ(server.output().find("received"), std::string::npos) << server.output();
}

INSTANTIATE_TEST_SUITE_P(Events, DemoConsoleEvent,
    testing::Values(ConsoleEvent{"Ctrl+C", "CtrlC", CTRL_C_EVENT}, ConsoleEvent{"Ctrl+Break", "CtrlBreak", CTRL_BREAK_EVENT}),
    [](const auto& info) { return std::string(info.param.id); });

} // namespace
