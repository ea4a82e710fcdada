#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <sys/types.h>
#include <vector>

// What the kernel says about this process's descriptors and the processes around it; used by the
// server tests and the reliability benchmark.
namespace servertest {

std::set<int> openDescriptors();
std::set<pid_t> childProcesses();
// True while the process exists and is not a zombie.
bool processAlive(pid_t pid);
// True once no process with that id exists any more, zombie or not.
bool processGone(pid_t pid);
// The living processes (zombies left out) of a process group.
std::vector<pid_t> groupMembers(pid_t group);
// Polls `done` every few milliseconds for at most `limit`.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace servertest
