// Launches the server given as the only argument, prints its pid and ends without stopping it,
// as a program that is killed or crashes would.
#include "platform/ServerProcess.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    auto input = platform::makePipe();
    auto output = platform::makePipe();
    auto process = platform::ServerProcess::launch(argv[1], "", input.read, output.write, output.write);
    std::printf("%d\n", process.id());
    std::fflush(stdout);
    ::_exit(0);
}
