#pragma once

#include <windows.h>

namespace platform::win32 {

// The Win32 calls through which the server and its output pipes are made, the server put in its
// job and ended. The program calls them through this table and never changes it; a test points
// an entry at a stand-in that fails, to reach the error paths that the system seldom takes.
struct TProcessCalls {
    decltype(&::CreateNamedPipeW) CreateNamedPipe = &::CreateNamedPipeW;
    decltype(&::CreateFileW) CreateFile = &::CreateFileW;
    decltype(&::CreateJobObjectW) CreateJobObject = &::CreateJobObjectW;
    decltype(&::CreateProcessW) CreateProcess = &::CreateProcessW;
    decltype(&::AssignProcessToJobObject) AssignProcessToJobObject = &::AssignProcessToJobObject;
    decltype(&::TerminateJobObject) TerminateJobObject = &::TerminateJobObject;
};

TProcessCalls& processCalls();

} // namespace platform::win32
