// Runs the server given as its first argument as the program does (platform::ServerProcess), writes
// "server <pid>" and then what the server prints to standard output until its line "ready", waits
// for a line on standard input, and ends the run as the second argument says:
//   stop           killAndReap(), and returns once the server has ended
//   stop_and_exit  killAndReap(), and returns at once, as the program does when its window closes
//   vanish         ends at once without stopping the server, as a program that is killed or crashes
#include "platform/Pipe.h"
#include "platform/ProcessWatch.h"
#include "platform/ServerProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const std::string_view mode = argv[2];
    platform::Pipe input = platform::makePipe();
    platform::Pipe output = platform::makePipe();
    platform::ServerProcess server = platform::ServerProcess::launch(argv[1], "", input.read, output.write,
        output.write);
    output.write.reset();
    std::printf("server %lld\n", static_cast<long long>(server.id()));
    std::string text;
    char buffer[4096];
    while (text.find("ready\n") == std::string::npos) {
        const std::size_t count = platform::readPipe(output.read, buffer);
        if (count == 0)
            return 3;
        text.append(buffer, count);
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);

    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    if (mode == "vanish")
        std::_Exit(0);
    platform::ProcessWatch watch = server.watch();
    server.killAndReap();
    if (mode == "stop") {
        while (watch && !watch.end())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
