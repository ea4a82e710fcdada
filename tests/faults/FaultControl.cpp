// Arming and reading the failures that the wrappers act on.
#include "tests/faults/FaultInjection.h"
#include "tests/faults/FaultTable.h"

#include <climits>
#include <stdexcept>
#include <string>

namespace faults {
namespace detail {

Armed State[FunctionCount];


const char* const Names[FunctionCount] = {
#define VELMOR_FAULT_NAME(name) #name,
    VELMOR_FAULT_FUNCTIONS(VELMOR_FAULT_NAME)
#undef VELMOR_FAULT_NAME
};

namespace {

int find(std::string_view function)
{
    // "operator new" as C++ spells it; the table's name cannot hold the blank.
    const std::string name = function == "operator new" ? "operator_new" : std::string(function);
    for (int index = 0; index < FunctionCount; ++index) {
        if (name == Names[index])
            return index;
    }
    return -1;
}

Armed& state(std::string_view function)
{
    const int index = find(function);
    if (index < 0)
        throw std::invalid_argument("No fault can be injected into " + std::string(function));
    return State[index];
}

} // namespace
} // namespace detail

namespace {

void arm(std::string_view function, int error, long nth, long until, TThreads threads)
{
    detail::Armed& armed = detail::state(function);
    // Disarmed while it is set up, so that a call meanwhile sees either the old or the new failure.
    __atomic_store_n(&armed.failFrom, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&armed.calls, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&armed.failed, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&armed.error, error, __ATOMIC_RELEASE);
    __atomic_store_n(&armed.threads, static_cast<int>(threads), __ATOMIC_RELEASE);
    __atomic_store_n(&armed.armingThread, detail::ThisThread(), __ATOMIC_RELEASE);
    __atomic_store_n(&armed.failUntil, until, __ATOMIC_RELEASE);
    __atomic_store_n(&armed.failFrom, nth, __ATOMIC_RELEASE);
}

} // namespace

void Fail(std::string_view function, int error, long nth, long times, TThreads threads)
{
    if (nth < 1 || times < 0)
        throw std::invalid_argument("A fault needs a call from 1 on and a count from 0 on");
    arm(function, error, nth, times == 0 ? LONG_MAX : nth + times - 1, threads);
}

void Count(std::string_view function, TThreads threads)
{
    // Armed for a call that never comes.
    arm(function, 0, LONG_MAX, LONG_MAX, threads);
}

void FailOnThisThread(std::string_view function, int error, long nth, long times)
{
    Fail(function, error, nth, times, TThreads::Arming);
}

void Reset()
{
    for (detail::Armed& armed : detail::State) {
        __atomic_store_n(&armed.failFrom, 0, __ATOMIC_RELEASE);
        __atomic_store_n(&armed.threads, 0, __ATOMIC_RELEASE);
    }
}

long Calls(std::string_view function)
{
    return __atomic_load_n(&detail::state(function).calls, __ATOMIC_ACQUIRE);
}

long Failed(std::string_view function)
{
    return __atomic_load_n(&detail::state(function).failed, __ATOMIC_ACQUIRE);
}

bool Knows(std::string_view function)
{
    return detail::find(function) >= 0;
}

} // namespace faults
