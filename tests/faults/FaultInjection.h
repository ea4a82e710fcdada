#pragma once

#include <string_view>

// Makes the program's own system calls fail on purpose, so that a test can show what the operator
// sees when the system refuses one. A test program linked with the fault_injection library gets
// its own definitions of the C library functions named in FaultInjection.cpp; each passes its
// call on to the real function unless a failure is armed for it. The calls of every thread count,
// also of a forked child before it execs.
namespace faults {

// Which threads' calls a failure is armed for: a path that runs on the arming thread (the window's
// own calls) told apart from the worker threads' calls of the same function.
enum class TThreads { Any, Arming, Others };

// From now on, the nth call (1: the next one) of `function` and the `times` calls from there
// fail with errno `error` (0 times: every call from the nth on). "operator new" fails by
// throwing std::bad_alloc. Only the calls of `threads` count (a forked child is the thread that
// forked it). Throws std::invalid_argument for a function the library does not know.
void Fail(std::string_view function, int error, long nth = 1, long times = 1, TThreads threads = TThreads::Any);
// As Fail, but only the calling thread's calls (and those of a child it forks) count and fail:
// for a call that other threads make too, at moments a test cannot foresee.
void FailOnThisThread(std::string_view function, int error, long nth = 1, long times = 1);
// Every armed failure ends; calls pass on again.
void Reset();
// The calls of `function` since it was last armed or counted anew (or since the start).
long Calls(std::string_view function);
// Counts the calls of `function` of `threads` from zero, failing none.
void Count(std::string_view function, TThreads threads = TThreads::Any);
// The calls of `function` that were made to fail since it was last armed.
long Failed(std::string_view function);
// Whether `function` is one the library can make fail.
bool Knows(std::string_view function);

// A failure armed for the life of a scope.
class TScopedFault {
public:
    TScopedFault(std::string_view function, int error, long nth = 1, long times = 1, TThreads threads = TThreads::Any)
    {
        Fail(function, error, nth, times, threads);
    }
    ~TScopedFault() { Reset(); }
    TScopedFault(const TScopedFault&) = delete;
    TScopedFault& operator=(const TScopedFault&) = delete;
};

// A failure of the calling thread's calls (FailOnThisThread) for the life of a scope.
class TScopedThreadFault {
public:
    TScopedThreadFault(std::string_view function, int error, long nth = 1, long times = 1)
    {
        FailOnThisThread(function, error, nth, times);
    }
    ~TScopedThreadFault() { Reset(); }
    TScopedThreadFault(const TScopedThreadFault&) = delete;
    TScopedThreadFault& operator=(const TScopedThreadFault&) = delete;
};

} // namespace faults
