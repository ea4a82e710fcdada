#pragma once

#include <functional>
#include <string_view>

namespace demo {

// Turns the system's requests to stop into calls of `request`, named as the operator knows them:
// SIGTERM and SIGINT on POSIX ("SIGTERM"), Ctrl+C and Ctrl+Break arriving through the console on
// Windows ("Ctrl+C"). From then on none of them ends the server by itself; the caller decides.
// `request` is called on a thread of its own and must stay usable until the process ends.
// On POSIX it must be called before any other thread starts, so that every thread blocks the
// signals. A request that cannot be watched for is told on standard error, and keeps its default.
void watchStopRequests(std::function<void(std::string_view what)> request);

} // namespace demo
