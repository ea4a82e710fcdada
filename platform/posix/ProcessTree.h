#pragma once

#include <sys/types.h>

namespace platform::posix {

// Kills the server's whole tree: every process below the server with SIGKILL, round after round as
// long as /proc shows one alive (one started meanwhile goes in the next), and last the server's
// group and the server. Whatever a process below it does to get away (a session or process group
// of its own, a parent that exits so that it is orphaned) it stays below the server, a child
// subreaper, which lives until the rest has gone. Nothing is stopped on the way: a stopped member
// of the server's group would make the system hang up the whole group (SIGHUP) the moment the
// program ends, and the server with it, sending its orphans away to the system. The processes
// killed are left for their parents to reap, the server's orphans for whoever reaps the server's.
// Makes system calls only, no allocation and no lock: the keeper, a forked copy of a program with
// threads, calls it. Gives up on the processes below after `limitMs` (one that sleeps in the
// kernel may take long to die) or when all that are left refuse, and returns 0 or the last error
// on the way: ETIMEDOUT for a tree still alive at the limit.
int killServerTree(pid_t server, int limitMs) noexcept;

} // namespace platform::posix
