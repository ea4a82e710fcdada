#pragma once

// The functions the fault injection library can make fail, and the state it keeps for each. The
// wrappers read this state on every call, from any thread and from a forked child, so it is plain
// data touched only through atomic builtins: no lock, no allocation, nothing a child between fork
// and exec may not use. No system header here: the wrappers' own file must not see the C
// library's declarations of the functions it defines.
namespace faults::detail {

#define VELMOR_FAULT_FUNCTIONS(X)                                                                  \
    X(read) X(write) X(pwrite) X(close) X(pipe2) X(fcntl) X(dup2) X(open) X(openat) X(fstat)      \
    X(stat) X(lstat) X(flock) X(fsync) X(ftruncate) X(fchmod) X(rename) X(unlink) X(unlinkat)     \
    X(faccessat) X(readlink) X(opendir) X(readdir) X(closedir) X(fork) X(execve) X(prctl)         \
    X(setpgid) X(chdir) X(kill) X(waitpid) X(waitid) X(poll) X(eventfd) X(sigaction)              \
    X(sigprocmask) X(sched_setaffinity) X(pthread_create) X(madvise) X(aligned_alloc)             \
    X(pidfd_open) X(close_range) X(futex) X(operator_new)

enum Function {
#define VELMOR_FAULT_ENUM(name) Fn_##name,
    VELMOR_FAULT_FUNCTIONS(VELMOR_FAULT_ENUM)
#undef VELMOR_FAULT_ENUM
    FunctionCount
};

struct Armed {
    long calls;      // calls counted since arming
    long failFrom;   // the first call to fail (1-based); 0: none
    long failUntil;  // the last call to fail
    long failed;     // calls made to fail since arming
    int error;       // the errno they fail with
    int threads;     // whose calls count: 0 any thread's, 1 the arming thread's, 2 the others'
    const void* armingThread;
};

// Tells the calling thread apart from every other one that is running; a forked child is its
// parent's forking thread still.
const void* ThisThread();

extern Armed State[FunctionCount];
extern const char* const Names[FunctionCount];

// Counts a call of `function`; true, with errno set, when it is to fail.
bool ShouldFail(Function function);

} // namespace faults::detail
