#pragma once

#include "ProcessProbe.h"
#include "platform/ServedMainThread.h"
#include "server/VelmorController.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace servertest {

using namespace std::chrono_literals;

struct Chunk {
    bool error;
    std::string text;
};

// A controller for the test server, a main thread the test serves, and every chunk delivered.
class ServerRun {
public:
    explicit ServerRun(const std::string& script, std::string exePath = VELMOR_TEST_SERVER, std::string workDir = "");
    ~ServerRun();

    void connectOutput();
    void connectError();
    void start();

    // Serves hand-overs until the text received so far contains `needle`; false after the limit.
    bool waitForOutput(const std::string& needle, std::chrono::milliseconds limit = 5s);
    std::string output() const;
    std::string errors() const;

    std::shared_ptr<platform::ServedMainThread> mainThread = std::make_shared<platform::ServedMainThread>();
    std::shared_ptr<server::TVelmorController> controller;
    std::vector<Chunk> chunks;
};

// A new folder below the system's temporary folder, removed with all it holds when this goes.
class ScratchFolder {
public:
    // path() ends in name; the folder removed is the one made for this object around it.
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path root_;
    std::filesystem::path path_;
};

// Starts the run and returns the server's process id.
ProcessId startAndFindServer(ServerRun& run);

// What the test server does next time it is started (it learns it from its environment).
void setServerScript(const std::string& script);

// Runs program with one argument and returns what it wrote to its standard output until it closed it.
std::string outputOf(const std::string& program, const std::string& argument);

} // namespace servertest
