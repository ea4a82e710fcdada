#pragma once

#include "platform/SystemTypes.h"

#include <chrono>
#include <functional>
#include <set>
#include <vector>

// What the system says about this process's handles and the processes around it; used by the
// server tests and the reliability benchmark.
namespace servertest {

using platform::ProcessId;

ProcessId currentProcess();
// This process's open descriptors (on Windows: its handles' values).
std::set<int> openDescriptors();
std::set<ProcessId> childProcesses();
// True while the process exists and has not ended (a zombie has).
bool processAlive(ProcessId pid);
// True once no process with that id exists any more, zombie or not. Windows keeps no zombies to
// tell apart: there it is true once the process has ended.
bool processGone(ProcessId pid);
// The living processes that belong to the server: its process group (the server leads one) on
// POSIX, the server and its descendants on Windows.
std::vector<ProcessId> serverProcesses(ProcessId server);
// Polls `done` every few milliseconds for at most `limit`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace servertest
