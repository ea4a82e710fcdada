// The C library functions the program calls, defined again in the test program: each passes its
// call on to the next definition (the C library's, or a sanitizer's in front of it) unless a
// failure is armed for it. Deliberately no system header that declares any of them: a definition
// must not meet the library's own declaration, which differs from ours in its noexcept.
#include "tests/faults/FaultTable.h"

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <dlfcn.h>
#include <new>
#include <sys/syscall.h>
#include <sys/types.h>

namespace faults::detail {
namespace {

// The real definitions, looked up before main: a forked child must not look anything up, and
// some functions are first called there (execve, chdir). A call before that looks its own up.
void* lookUp(void** slot, const char* symbol)
{
    void* found = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (!found) {
        found = ::dlsym(RTLD_NEXT, symbol);
        __atomic_store_n(slot, found, __ATOMIC_RELEASE);
    }
    return found;
}

void* Real[FunctionCount];

void* real(Function function, const char* symbol)
{
    return lookUp(&Real[function], symbol);
}

// The forms of operator new, and syscall itself, which pass on under other names.
enum Extra { NewPlain, NewArray, NewAligned, NewArrayAligned, NewNothrow, NewArrayNothrow, Syscall, ExtraCount };
constexpr const char* ExtraSymbols[ExtraCount] = {"_Znwm", "_Znam", "_ZnwmSt11align_val_t", "_ZnamSt11align_val_t",
    "_ZnwmRKSt9nothrow_t", "_ZnamRKSt9nothrow_t", "syscall"};
void* ExtraReal[ExtraCount];

void* real(Extra extra)
{
    return lookUp(&ExtraReal[extra], ExtraSymbols[extra]);
}

__attribute__((constructor(101))) void lookUpAll()
{
    for (int function = 0; function < FunctionCount; ++function) {
        if (function != Fn_operator_new && function != Fn_pidfd_open && function != Fn_close_range && function != Fn_futex)
            real(static_cast<Function>(function), Names[function]);
    }
    for (int extra = 0; extra < ExtraCount; ++extra)
        real(static_cast<Extra>(extra));
}

} // namespace

const void* ThisThread()
{
    // Its address is the thread's own; no system call, so that a forked child may ask too.
    static thread_local char marker;
    return &marker;
}

bool ShouldFail(Function function)
{
    Armed& armed = State[function];
    const int threads = __atomic_load_n(&armed.threads, __ATOMIC_ACQUIRE);
    if (threads != 0 && (ThisThread() == __atomic_load_n(&armed.armingThread, __ATOMIC_ACQUIRE)) != (threads == 1))
        return false;
    const long call = __atomic_add_fetch(&armed.calls, 1, __ATOMIC_ACQ_REL);
    const long from = __atomic_load_n(&armed.failFrom, __ATOMIC_ACQUIRE);
    if (from == 0 || call < from || call > __atomic_load_n(&armed.failUntil, __ATOMIC_ACQUIRE))
        return false;
    __atomic_add_fetch(&armed.failed, 1, __ATOMIC_ACQ_REL);
    errno = __atomic_load_n(&armed.error, __ATOMIC_ACQUIRE);
    return true;
}

} // namespace faults::detail

using namespace faults::detail;

// A wrapper that fails with -1 and errno.
#define VELMOR_WRAP(ret, name, params, args)                                                      \
    extern "C" ret name params                                                                     \
    {                                                                                              \
        if (ShouldFail(Fn_##name))                                                                 \
            return static_cast<ret>(-1);                                                           \
        return reinterpret_cast<ret(*) params>(real(Fn_##name, #name)) args;                       \
    }

VELMOR_WRAP(ssize_t, read, (int fd, void* buffer, size_t count), (fd, buffer, count))
VELMOR_WRAP(ssize_t, write, (int fd, const void* buffer, size_t count), (fd, buffer, count))
VELMOR_WRAP(ssize_t, pwrite, (int fd, const void* buffer, size_t count, off_t offset), (fd, buffer, count, offset))
VELMOR_WRAP(int, pipe2, (int* fds, int flags), (fds, flags))
VELMOR_WRAP(int, dup2, (int from, int to), (from, to))
VELMOR_WRAP(int, fstat, (int fd, void* info), (fd, info))
VELMOR_WRAP(int, stat, (const char* path, void* info), (path, info))
VELMOR_WRAP(int, lstat, (const char* path, void* info), (path, info))
VELMOR_WRAP(int, flock, (int fd, int operation), (fd, operation))
VELMOR_WRAP(int, fsync, (int fd), (fd))
VELMOR_WRAP(int, ftruncate, (int fd, off_t length), (fd, length))
VELMOR_WRAP(int, fchmod, (int fd, mode_t mode), (fd, mode))
VELMOR_WRAP(int, rename, (const char* from, const char* to), (from, to))
VELMOR_WRAP(int, unlink, (const char* path), (path))
VELMOR_WRAP(int, unlinkat, (int folder, const char* path, int flags), (folder, path, flags))
VELMOR_WRAP(int, faccessat, (int folder, const char* path, int mode, int flags), (folder, path, mode, flags))
VELMOR_WRAP(ssize_t, readlink, (const char* path, char* buffer, size_t size), (path, buffer, size))
VELMOR_WRAP(pid_t, fork, (), ())
VELMOR_WRAP(int, execve, (const char* path, char* const* argv, char* const* envp), (path, argv, envp))
VELMOR_WRAP(int, setpgid, (pid_t pid, pid_t group), (pid, group))
VELMOR_WRAP(int, chdir, (const char* path), (path))
VELMOR_WRAP(int, kill, (pid_t pid, int signal), (pid, signal))
VELMOR_WRAP(pid_t, waitpid, (pid_t pid, int* status, int options), (pid, status, options))
VELMOR_WRAP(int, waitid, (int type, unsigned id, void* info, int options), (type, id, info, options))
VELMOR_WRAP(int, poll, (void* fds, unsigned long count, int timeout), (fds, count, timeout))
VELMOR_WRAP(int, eventfd, (unsigned value, int flags), (value, flags))
VELMOR_WRAP(int, sigaction, (int signal, const void* action, void* old), (signal, action, old))
VELMOR_WRAP(int, sigprocmask, (int how, const void* set, void* old), (how, set, old))
VELMOR_WRAP(int, sched_setaffinity, (pid_t pid, size_t size, const void* set), (pid, size, set))
VELMOR_WRAP(int, madvise, (void* address, size_t length, int advice), (address, length, advice))
#undef VELMOR_WRAP

// Linux releases the descriptor (and the listing) whatever close() and closedir() report, so a
// failed one has closed it too.
extern "C" int close(int fd)
{
    const int result = reinterpret_cast<int (*)(int)>(real(Fn_close, "close"))(fd);
    return ShouldFail(Fn_close) ? -1 : result;
}

extern "C" int closedir(void* folder)
{
    const int result = reinterpret_cast<int (*)(void*)>(real(Fn_closedir, "closedir"))(folder);
    return ShouldFail(Fn_closedir) ? -1 : result;
}

extern "C" void* opendir(const char* path)
{
    if (ShouldFail(Fn_opendir))
        return nullptr;
    return reinterpret_cast<void* (*)(const char*)>(real(Fn_opendir, "opendir"))(path);
}

extern "C" void* readdir(void* folder)
{
    if (ShouldFail(Fn_readdir))
        return nullptr;
    return reinterpret_cast<void* (*)(void*)>(real(Fn_readdir, "readdir"))(folder);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    if (ShouldFail(Fn_aligned_alloc))
        return nullptr;
    return reinterpret_cast<void* (*)(size_t, size_t)>(real(Fn_aligned_alloc, "aligned_alloc"))(alignment, size);
}

extern "C" int pthread_create(void* thread, const void* attributes, void* (*start)(void*), void* argument)
{
    // Fails as pthread_create does: with the error as its result, errno untouched.
    const int saved = errno;
    if (ShouldFail(Fn_pthread_create)) {
        const int error = errno;
        errno = saved;
        return error;
    }
    using Create = int (*)(void*, const void*, void* (*)(void*), void*);
    return reinterpret_cast<Create>(real(Fn_pthread_create, "pthread_create"))(thread, attributes, start, argument);
}

// The variadic ones take their one optional argument as the callers pass it.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list rest;
    va_start(rest, command);
    const long argument = va_arg(rest, long);
    va_end(rest);
    if (ShouldFail(Fn_fcntl))
        return -1;
    return reinterpret_cast<int (*)(int, int, long)>(real(Fn_fcntl, "fcntl"))(fd, command, argument);
}

extern "C" int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const unsigned mode = va_arg(rest, unsigned);
    va_end(rest);
    if (ShouldFail(Fn_open))
        return -1;
    return reinterpret_cast<int (*)(const char*, int, unsigned)>(real(Fn_open, "open"))(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const unsigned mode = va_arg(rest, unsigned);
    va_end(rest);
    if (ShouldFail(Fn_openat))
        return -1;
    return reinterpret_cast<int (*)(int, const char*, int, unsigned)>(real(Fn_openat, "openat"))(folder, path, flags, mode);
}

extern "C" int prctl(int option, ...)
{
    va_list rest;
    va_start(rest, option);
    long arguments[4];
    for (long& argument : arguments)
        argument = va_arg(rest, long);
    va_end(rest);
    if (ShouldFail(Fn_prctl))
        return -1;
    using Prctl = int (*)(int, long, long, long, long);
    return reinterpret_cast<Prctl>(real(Fn_prctl, "prctl"))(option, arguments[0], arguments[1], arguments[2], arguments[3]);
}

// The system calls the program makes through syscall(): the few it names, counted apart.
extern "C" long syscall(long number, ...)
{
    va_list rest;
    va_start(rest, number);
    long arguments[6];
    for (long& argument : arguments)
        argument = va_arg(rest, long);
    va_end(rest);
    Function function = FunctionCount;
    if (number == SYS_pidfd_open)
        function = Fn_pidfd_open;
    else if (number == SYS_close_range)
        function = Fn_close_range;
    else if (number == SYS_futex)
        function = Fn_futex;
    if (function != FunctionCount && ShouldFail(function))
        return -1;
    using Call = long (*)(long, long, long, long, long, long, long);
    return reinterpret_cast<Call>(real(Syscall))(number, arguments[0], arguments[1], arguments[2], arguments[3],
        arguments[4], arguments[5]);
}

// Allocation: every form of operator new passes on to the next one, a sanitizer's where there is
// one, so that its bookkeeping of new and delete stays whole.
namespace {

void* failedNew()
{
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return ShouldFail(Fn_operator_new) ? failedNew() : reinterpret_cast<void* (*)(std::size_t)>(real(NewPlain))(size);
}

void* operator new[](std::size_t size)
{
    return ShouldFail(Fn_operator_new) ? failedNew() : reinterpret_cast<void* (*)(std::size_t)>(real(NewArray))(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    using New = void* (*)(std::size_t, std::align_val_t);
    return ShouldFail(Fn_operator_new) ? failedNew() : reinterpret_cast<New>(real(NewAligned))(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    using New = void* (*)(std::size_t, std::align_val_t);
    return ShouldFail(Fn_operator_new) ? failedNew() : reinterpret_cast<New>(real(NewArrayAligned))(size, alignment);
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    using New = void* (*)(std::size_t, const std::nothrow_t&);
    return ShouldFail(Fn_operator_new) ? nullptr : reinterpret_cast<New>(real(NewNothrow))(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    using New = void* (*)(std::size_t, const std::nothrow_t&);
    return ShouldFail(Fn_operator_new) ? nullptr : reinterpret_cast<New>(real(NewArrayNothrow))(size, tag);
}
