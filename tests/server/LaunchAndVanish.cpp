// Launches the server given as the only argument, waits for its first line of output, prints the
// server's process id and that line, and ends without stopping it, as a program that is killed or
// crashes would.
#include "platform/ServerProcess.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    auto input = platform::makePipe();
    auto output = platform::makePipe();
    auto process = platform::ServerProcess::launch(argv[1], "", input.read, output.write, output.write);
    std::string line;
    std::array<char, 256> buffer;
    while (line.find('\n') == std::string::npos) {
        const std::size_t count = platform::readPipe(output.read, buffer);
        if (count == 0)
            return 3;
        line.append(buffer.data(), count);
    }
    std::printf("%lld %s", static_cast<long long>(process.id()), line.c_str());
    std::fflush(stdout);
    // Gone at once, without a destructor or anything else that would stop the server.
    std::_Exit(0);
}
