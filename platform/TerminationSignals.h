#pragma once

namespace platform {

// Turns SIGTERM, SIGHUP and SIGINT into data on a descriptor, so that the program can end in
// order from its event loop (stop the server, save its settings) instead of dying where it
// stands. Returns the descriptor to watch for reading. Call once, before other threads start.
// Throws std::system_error.
int watchTerminationSignals();

// Reads every request that has come so far, so that the descriptor is quiet again until the next
// signal. Returns whether there was one.
bool takeTerminationRequests();

} // namespace platform
