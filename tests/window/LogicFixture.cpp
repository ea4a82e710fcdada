#include "LogicFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace windowtest {

LogicTest::LogicTest()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "window-logic-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    useScript("");
}

LogicTest::~LogicTest()
{
    // As the window does: no hand-over after this, then the logic stops its server.
    mainThread->close();
    logic.reset();
    std::filesystem::remove_all(folder);
}

std::string LogicTest::settingsText() const
{
    std::ifstream file(settingsPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void LogicTest::writeSettings(const std::string& text) const
{
    std::ofstream(settingsPath(), std::ios::binary | std::ios::trunc) << text;
}

void LogicTest::useScript(const std::string& script)
{
    ::setenv("VELMOR_TEST_SCRIPT", script.c_str(), 1);
}

window::TMainWindowLogic& LogicTest::makeLogic()
{
    logic = std::make_unique<window::TMainWindowLogic>(frontEnd, settingsPath(), mainThread);
    return *logic;
}

bool LogicTest::serveUntilConsoleEndsWith(const std::string& text)
{
    return mainThread->serveUntil([&] { return frontEnd.console.ends_with(text); }, 5s);
}

std::string LogicTest::copyOfTestServer(const std::string& name) const
{
    const std::filesystem::path copy = folder / name;
    std::filesystem::copy_file(TestServer, copy);
    return copy.string();
}

} // namespace windowtest
