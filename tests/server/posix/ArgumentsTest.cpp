// The operator's arguments as the server receives them: words by the shell's quoting, nothing
// expanded, and no shell in between.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace servertest;

namespace {

struct ArgumentsCase {
    const char* text;
    const char* received;  // each word in brackets, a line each
};

TEST(ControllerArguments, ReachTheServerAsTheWordsMeant)
{
    const ScratchFolder folder("arguments");
    const fs::path server = folder.path() / "print words";
    std::ofstream(server) << "#!/bin/sh\nfor word in \"$@\"; do printf '[%s]\\n' \"$word\"; done\necho end\n";
    fs::permissions(server, fs::perms::owner_all);
    const ArgumentsCase cases[] = {
        {"", ""},
        {"-port 7777", "[-port]\n[7777]\n"},
        {"-world 'My World'", "[-world]\n[My World]\n"},
        {"\"a \\\"quoted\\\" word\" two\\ words", "[a \"quoted\" word]\n[two words]\n"},
        {"$HOME ~ * $(id) `id` ; | >x", "[$HOME]\n[~]\n[*]\n[$(id)]\n[`id`]\n[;]\n[|]\n[>x]\n"},
        {"'' x", "[]\n[x]\n"},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.text);
        ServerRun run("", server.string());
        run.controller->Arguments = c.text;
        run.connectOutput();
        run.start();
        ASSERT_TRUE(run.waitForOutput("end\n"));
        EXPECT_EQ(run.output(), std::string(c.received) + "end\n");
        run.controller->Stop();
    }
}

TEST(ControllerArguments, AnUnclosedQuoteIsAFailedLaunchThatSaysWhy)
{
    ServerRun run("");
    run.controller->Arguments = "-world \"My World";
    try {
        run.start();
        FAIL() << "started";
    } catch (const std::exception& failure) {
        EXPECT_NE(std::string(failure.what()).find("unclosed double quote"), std::string::npos) << failure.what();
    }
    EXPECT_FALSE(run.controller->IsRunning());
}

} // namespace
