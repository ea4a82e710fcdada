#pragma once

namespace app {

// Sets up the application object and the main window, runs the event loop and returns the exit code.
int runVelmorWrapper(int argc, char* argv[]);

} // namespace app
