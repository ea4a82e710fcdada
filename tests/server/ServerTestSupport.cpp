#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "platform/win32/WideText.h"

#include <windows.h>
#else
#include <unistd.h>
#endif

namespace servertest {

ServerRun::ServerRun(const std::string& script, std::string exePath, std::string workDir)
{
    setServerScript(script);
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

ProcessId startAndFindServer(ServerRun& run)
{
    const auto before = childProcesses();
    run.start();
    for (ProcessId pid : childProcesses()) {
#ifndef _WIN32
        // Not the keeper: the server leads a process group of its own.
        if (::getpgid(pid) != pid)
            continue;
#endif
        if (!before.contains(pid))
            return pid;
    }
    ADD_FAILURE() << "no server process";
    return 0;
}

void setServerScript(const std::string& script)
{
    // The server inherits the environment at start.
#ifdef _WIN32
    ::SetEnvironmentVariableA("VELMOR_TEST_SCRIPT", script.c_str());
#else
    ::setenv("VELMOR_TEST_SCRIPT", script.c_str(), 1);
#endif
}

#ifdef _WIN32
std::string outputOf(const std::string& program, const std::string& argument)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return {};
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = platform::win32::wideFromUtf8("\"" + program + "\" \"" + argument + "\"");
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
        &startup, &process);
    ::CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[256];
        DWORD count;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0)
            output.append(buffer, count);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    }
    ::CloseHandle(readEnd);
    return output;
}
#else
std::string outputOf(const std::string& program, const std::string& argument)
{
    FILE* pipe = ::popen(("'" + program + "' '" + argument + "'").c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[256];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, count);
    ::pclose(pipe);
    return output;
}
#endif

ScratchFolder::ScratchFolder(const std::string& name)
{
    static std::atomic<unsigned> made{0};
    // The process id keeps test programs running side by side apart, the count one program's folders.
    const std::string own = "velmor-test-" + std::to_string(currentProcess()) + "-" + std::to_string(++made);
    root_ = std::filesystem::temp_directory_path() / own;
    std::filesystem::remove_all(root_);
    path_ = root_ / name;
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code error;
    std::filesystem::remove_all(root_, error);
    if (error)
        std::fprintf(stderr, "cannot remove %s: %s\n", root_.string().c_str(), error.message().c_str());
}

} // namespace servertest
