#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace servertest {

ServerRun::ServerRun(const std::string& script, std::string exePath, std::string workDir)
{
    // The server inherits the environment at start: this is how it learns its script.
    ::setenv("VELMOR_TEST_SCRIPT", script.c_str(), 1);
    controller = server::TVelmorController::Create(std::move(exePath), std::move(workDir), mainThread);
}

ServerRun::~ServerRun()
{
    controller->Stop();
    mainThread->close();
}

void ServerRun::connectOutput()
{
    controller->OnOutput = [this](server::TVelmorController&, const std::string& text) {
        chunks.push_back({false, text});
    };
}

void ServerRun::connectError()
{
    controller->OnError = [this](server::TVelmorController&, const std::string& text) {
        chunks.push_back({true, text});
    };
}

void ServerRun::start()
{
    controller->Start();
}

bool ServerRun::waitForOutput(const std::string& needle, std::chrono::milliseconds limit)
{
    return mainThread->serveUntil(
        [&] { return output().find(needle) != std::string::npos || errors().find(needle) != std::string::npos; },
        limit);
}

std::string ServerRun::output() const
{
    std::string text;
    for (const Chunk& chunk : chunks)
        if (!chunk.error)
            text += chunk.text;
    return text;
}

std::string ServerRun::errors() const
{
    std::string text;
    for (const Chunk& chunk : chunks)
        if (chunk.error)
            text += chunk.text;
    return text;
}

pid_t startAndFindServer(ServerRun& run)
{
    const auto before = childProcesses();
    run.start();
    for (pid_t pid : childProcesses())
        if (!before.contains(pid) && ::getpgid(pid) == pid)
            return pid;
    ADD_FAILURE() << "no server process";
    return -1;
}

} // namespace servertest
