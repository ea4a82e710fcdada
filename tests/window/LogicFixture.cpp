#include "LogicFixture.h"

#include "ServerTestSupport.h"

#include <fstream>
#include <iterator>
#include <random>

namespace windowtest {

LogicTest::LogicTest()
{
    // A new folder of this test's own; create_directory is false for one that is there already.
    std::random_device random;
    do
        folder = std::filesystem::temp_directory_path() / ("window-logic-" + std::to_string(random()));
    while (!std::filesystem::create_directory(folder));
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
    servertest::setServerScript(script);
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
    const std::filesystem::path copy = folder / std::u8string(name.begin(), name.end());
    std::filesystem::copy_file(TestServer, copy);
    const std::u8string path = copy.u8string();
    return std::string(path.begin(), path.end());
}

} // namespace windowtest
