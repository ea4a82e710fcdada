// A server that Windows will not let the program end: handles without the rights to terminate
// the job or the process stand in for the server's own, as when the system refuses the kill.
#include "ProcessProbe.h"
#include "ServerTestSupport.h"
#include "platform/ServerProcess.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <utility>

namespace platform {

// Swaps the server's handles for ones that may only watch it, and back.
class ServerProcessTestHook {
public:
    struct Handles {
        SystemHandle process;
        SystemHandle job;
    };

    static Handles restrict(ServerProcess& server)
    {
        Handles weak{duplicate(server.process_, SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION),
            duplicate(server.job_, JOB_OBJECT_QUERY)};
        std::swap(weak.process, server.process_);
        std::swap(weak.job, server.job_);
        return weak;
    }

    static void restore(ServerProcess& server, Handles full)
    {
        server.process_ = std::move(full.process);
        server.job_ = std::move(full.job);
    }

private:
    static SystemHandle duplicate(const SystemHandle& handle, DWORD rights)
    {
        HANDLE copy = nullptr;
        const HANDLE self = ::GetCurrentProcess();
        EXPECT_TRUE(::DuplicateHandle(self, handle.get(), self, &copy, rights, FALSE, 0)) << ::GetLastError();
        return SystemHandle(copy);
    }
};

} // namespace platform

namespace {

TEST(ServerProcessKill, ARefusedKillIsToldAndKeepsTheServerForTheNextTry)
{
    servertest::setServerScript("");
    platform::Pipe input = platform::makePipe(), output = platform::makePipe(), error = platform::makePipe();
    platform::ServerProcess server
        = platform::ServerProcess::launch(VELMOR_TEST_SERVER, "", input.read, output.write, error.write);
    const platform::ProcessId id = server.id();

    platform::ServerProcessTestHook::Handles full = platform::ServerProcessTestHook::restrict(server);
    try {
        server.killAndReap();
        ADD_FAILURE() << "the kill was not refused";
    } catch (const platform::StopError& refused) {
        EXPECT_EQ(refused.what(), "Cannot stop Velmor: " + platform::systemErrorText(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(servertest::processAlive(id));
    EXPECT_EQ(server.id(), id);

    platform::ServerProcessTestHook::restore(server, std::move(full));
    server.killAndReap();
    EXPECT_TRUE(servertest::eventually([&] { return servertest::processGone(id); }));
}

} // namespace
