#pragma once

// The system calls through which the settings file is read and written, in the form each
// system gives them; tests derive from TFileCalls to make one call fail.
#ifdef _WIN32
#include "prefs/win32/FileCalls.h"
#else
#include "prefs/posix/FileCalls.h"
#endif
