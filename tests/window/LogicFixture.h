#pragma once

#include "FakeFrontEnd.h"
#include "platform/ConsoleText.h"
#include "platform/ServedMainThread.h"
#include "window/MainWindowLogic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace windowtest {

using namespace std::chrono_literals;

inline const std::string TestServer = VELMOR_TEST_SERVER;

// The window's logic on a fresh settings folder, with a fake front end and a main thread that the
// test serves; the test server plays the server.
class LogicTest : public testing::Test {
protected:
    LogicTest();
    ~LogicTest() override;

    std::filesystem::path folder;
    FakeFrontEnd frontEnd;
    std::shared_ptr<platform::ServedMainThread> mainThread = std::make_shared<platform::ServedMainThread>();
    std::unique_ptr<window::TMainWindowLogic> logic;

    std::string settingsPath() const { return (folder / "VelmorWrapper.ini").string(); }
    std::string settingsText() const;
    void writeSettings(const std::string& text) const;
    void storeServerPath(const std::string& path) const { writeSettings("[Server]\r\nExePath=" + path + "\r\n"); }
    // What the test server does when the logic starts it.
    static void useScript(const std::string& script);
    window::TMainWindowLogic& makeLogic();
    // Serves hand-overs until the console ends with `text`; false after a few seconds.
    bool serveUntilConsoleEndsWith(const std::string& text);
    // A copy of the test server in the folder, under `name` (UTF-8); its path as UTF-8, as the
    // window's paths are.
    std::string copyOfTestServer(const std::string& name) const;
};

// A settings file of the golden ones that the settings' own tests read, byte for byte (in the
// window logic's tests only).
std::string goldenSettings(const std::string& name);

// A line the window writes itself, with the console's line end.
inline std::string consoleLine(const std::string& text) { return text + platform::ConsoleLineEnd; }

// The console lines that announce a start and a stop of the server at `path`.
inline std::string starting(const std::string& path) { return consoleLine("Starting Velmor in " + path + "..."); }
inline std::string stopping(const std::string& path)
{
    return consoleLine("Stopping Velmor in " + path + "...") + consoleLine("Done.");
}

} // namespace windowtest
