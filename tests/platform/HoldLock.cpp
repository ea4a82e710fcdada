// Takes the lock on the file named by the first line of its standard input and says what came of
// it on standard output: "held", "refused" or "failed". Then holds it until its input ends or it
// is killed.
#include "platform/InstanceLock.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

int main()
{
    std::string path;
    if (!std::getline(std::cin, path))
        return 2;
    std::optional<platform::InstanceLock> lock;
    const char* outcome = "failed";
    try {
        lock = platform::InstanceLock::tryTake(path);
        outcome = lock ? "held" : "refused";
    } catch (const std::exception&) {
    }
    std::printf("%s\n", outcome);
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
