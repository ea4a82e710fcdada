#include "platform/ServerProcess.h"

#include "platform/CommandWords.h"
#include "platform/SystemError.h"
#include "platform/posix/ProcessTree.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/close_range.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// What the child reports through the exec-error pipe when it cannot become the server.
struct ChildFailure {
    int stage;
    int error;
};
enum Stage { StageDescriptors = 1, StageWorkDir = 2, StageExec = 3 };

[[noreturn]] void failInChild(int reportFd, Stage stage)
{
    ChildFailure failure{stage, errno};
    // Nothing can be done about a failed report: the parent then sees a short read.
    [[maybe_unused]] ssize_t ignored = ::write(reportFd, &failure, sizeof failure);
    ::_exit(127);
}

// Runs in the forked child, where only async-signal-safe calls are allowed.
[[noreturn]] void becomeServer(const char* execPath, char* const argv[], const char* workDir,
    const int streams[3], int reportFd, pid_t program)
{
    // Should the program die without stopping it (killed, crashed) before the exec, the child goes
    // with it. From the exec on the keeper guards the server.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != program)
        failInChild(reportFd, StageDescriptors);
    // The orphans of its tree become its children, also after the exec: whatever starts below it
    // stays below it until it ends, for the keeper to find and kill.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        failInChild(reportFd, StageDescriptors);

    // Move the report end and the three ends out of the way first: any of them may itself be
    // 0, 1 or 2 when the program was started with a standard stream closed.
    if (reportFd < 3)
        reportFd = ::fcntl(reportFd, F_DUPFD_CLOEXEC, 3);
    int moved[3];
    for (int i = 0; i < 3; ++i) {
        moved[i] = ::fcntl(streams[i], F_DUPFD_CLOEXEC, 3);
        if (moved[i] < 0)
            failInChild(reportFd, StageDescriptors);
    }
    for (int i = 0; i < 3; ++i) {
        if (::dup2(moved[i], i) < 0)
            failInChild(reportFd, StageDescriptors);
    }
    // Descriptors opened by libraries without close-on-exec must not reach the server either.
    // Ours all close on exec anyway, so a kernel without close_range() loses little.
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);

    ::setpgid(0, 0);

    // The program ignores SIGPIPE and Qt blocks some signals; the server starts with the defaults.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &defaultAction, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    if (workDir[0] != '\0' && ::chdir(workDir) != 0)
        failInChild(reportFd, StageWorkDir);
    // The server must outlive a program that ends at once after a Stop, until the keeper has
    // killed what it started: its orphans would escape to the system with it.
    if (::prctl(PR_SET_PDEATHSIG, 0) != 0)
        failInChild(reportFd, StageDescriptors);
    ::execve(execPath, argv, environ);
    failInChild(reportFd, StageExec);
}

// Read failures of the keeper's line in a row, and the pause between two tries, before the keeper
// takes the line for lost.
constexpr int LineReadAttempts = 5;
constexpr int LineRetryPauseMs = 100;
// How long the keeper goes on killing processes below the server that are slow to die.
constexpr int TreeKillLimitMs = 10000;

// Runs in the forked keeper (async-signal-safe calls only). It holds nothing of the program's but
// the read end of its line and outlives the program: a word on the line is the program's Stop, and
// the line closing without one means the program has vanished without stopping the server (killed,
// crashed). Either way the keeper kills the server's whole tree, and it finishes that should the
// program end meanwhile; the server, which keeps the orphans of its tree below it, lives until
// then. Until it has settled it reports a failure through `reportFd` as the server's child does,
// and closing that end tells the program that it keeps watch.
[[noreturn]] void keepTree(int lineFd, int lineWriteFd, int reportFd, int reportReadFd, pid_t server)
{
    // The program's ends: a keeper holding the line's write end would never see it close.
    ::close(lineWriteFd);
    ::close(reportReadFd);
    // The report at 4 and the line at 3 in the end, moved above both first, for either may be
    // 0 to 4 itself (the program may run with a standard stream closed).
    const int report = ::fcntl(reportFd, F_DUPFD, 5);
    if (report < 0)
        failInChild(reportFd, StageDescriptors);
    const int line = ::fcntl(lineFd, F_DUPFD, 5);
    if (line < 0)
        failInChild(report, StageDescriptors);
    // Without /dev/null the keeper keeps the program's own streams, which it never uses.
    const int devNull = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3 && devNull >= 0; ++fd)
        ::dup2(devNull, fd);
    if (::dup2(line, 3) < 0 || ::dup2(report, 4) < 0)
        failInChild(report, StageDescriptors);
    // Every other copy of the report's end must go for its closing to be seen: by name first, as a
    // kernel without close_range() leaves them.
    for (int fd : {lineFd, reportFd, line, report}) {
        if (fd > 4)
            ::close(fd);
    }
    ::syscall(SYS_close_range, 5u, ~0u, 0u);
    // Named for what it is in a process list, not as a second copy of the program.
    ::prctl(PR_SET_NAME, "velmor-keeper");
    // Out of the program's group, a kill of that whole group leaves the keeper to end the server.
    // Should the system refuse, the keeper stays there and serves all the same.
    ::setpgid(0, 0);
    // Ctrl+C or a hang-up reaches the program's whole group or session; the keeper waits for the
    // program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(signal, &ignore, nullptr);
    ::close(4);

    // A line that cannot be read is tried again; should it stay unreadable, the keeper can no
    // longer tell a stop from the program's end, and ends the server rather than leave it unguarded.
    int failures = 0;
    for (;;) {
        char word;
        const ssize_t count = ::read(3, &word, 1);
        if (count >= 0 || (errno != EINTR && ++failures == LineReadAttempts))
            break;
        if (errno != EINTR)
            ::poll(nullptr, 0, LineRetryPauseMs);
    }
    // Nobody is left to tell should it fail: the program reaps the server once it has gone.
    platform::posix::killServerTree(server, TreeKillLimitMs);
    ::_exit(0);
}

// How long the launch waits for the child's report; a child that is still on its way to exec
// after that (a hung network folder, say) counts as started, and its end is noticed as any other.
constexpr int ReportWaitMs = 10000;
// Failed polls or reads of the report in a row before the child itself decides.
constexpr int ReportAttempts = 3;

struct LaunchReport {
    bool started;
    ChildFailure failure;
};

// The outcome when the report cannot be had: a child that ended as failInChild() ends failed for
// the reason the report could not be read; any other is taken as the server, which the pump
// watches like any other run.
LaunchReport decideFromChild(pid_t pid, int reason)
{
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid
        && info.si_code == CLD_EXITED && info.si_status == 127)
        return {false, ChildFailure{StageExec, reason}};
    return {true, {}};
}

// Reads the child's report within ReportWaitMs: its end without a word means the exec succeeded.
LaunchReport awaitReport(const PipeEnd& report, pid_t pid)
{
    ChildFailure failure{};
    auto* received = reinterpret_cast<char*>(&failure);
    std::size_t count = 0;
    int failures = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReportWaitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return decideFromChild(pid, ETIMEDOUT);
        pollfd waiting{report.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left));
        if (ready == 0)
            return decideFromChild(pid, ETIMEDOUT);
        ssize_t taken = -1;
        if (ready > 0)
            taken = ::read(report.get(), received + count, sizeof failure - count);
        if (taken == 0)
            return count == 0 ? LaunchReport{true, {}} : decideFromChild(pid, EIO);
        if (taken > 0) {
            count += static_cast<std::size_t>(taken);
            if (count == sizeof failure)
                return {false, failure};
            continue;
        }
        if (errno == EINTR || errno == EAGAIN)
            continue;
        if (++failures == ReportAttempts)
            return decideFromChild(pid, errno);
    }
}

void waitForExit(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0) {
        if (errno != EINTR) {
            reportSystemError("Cannot reap the server process", errno);
            return;
        }
    }
}


} // namespace

ServerProcess ServerProcess::launch(const std::string& exePath, const std::string& workDir,
    const PipeEnd& standardInput, const PipeEnd& standardOutput, const PipeEnd& standardError,
    const std::string& arguments)
{
    // Never through a shell: the words are the operator's, quoted as the shell quotes, and nothing
    // in them is expanded.
    CommandWords words = splitCommandWords(arguments);
    if (!words)
        throw LaunchError(exePath, std::runtime_error(words.error));
    // A relative path names a file below the program's current directory, not below workDir,
    // which the child enters before exec.
    std::string execPath = exePath;
    if (!exePath.empty() && exePath.front() != '/') {
        std::error_code error;
        auto absolute = std::filesystem::absolute(exePath, error);
        if (!error)
            execPath = absolute.string();
    }
    // The path as the server's name, then its words; made before the fork, which may not allocate.
    words.words.insert(words.words.begin(), exePath);
    std::vector<char*> argvList;
    for (std::string& word : words.words)
        argvList.push_back(word.data());
    argvList.push_back(nullptr);
    char* const* argv = argvList.data();
    const int streams[3] = {standardInput.get(), standardOutput.get(), standardError.get()};

    Pipe report;
    try {
        report = makePipe();
    } catch (const std::system_error& error) {
        throw LaunchError(exePath, error.code().value());
    }

    const pid_t program = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0)
        throw LaunchError(exePath, errno);
    if (pid == 0) {
        report.read.reset();
        becomeServer(execPath.c_str(), argv, workDir.c_str(), streams, report.write.get(), program);
    }

    // Our copy of the write end must be gone before reading, or the read would never see the end
    // that a successful exec brings about.
    report.write.reset();
    const LaunchReport outcome = awaitReport(report.read, pid);
    if (outcome.started) {
        ServerProcess process(pid);
        process.startKeeper(exePath);
        return process;
    }
    waitForExit(pid);
    throw LaunchError(exePath, outcome.failure.error, outcome.failure.stage == StageWorkDir ? workDir : "");
}

void ServerProcess::startKeeper(const std::string& exePath)
{
    Pipe line;
    Pipe report;
    try {
        line = makePipe();
        report = makePipe();
    } catch (const std::system_error& error) {
        throw LaunchError(exePath, error.code().value());
    }
    const pid_t keeper = ::fork();
    if (keeper < 0)
        throw LaunchError(exePath, errno);
    if (keeper == 0)
        keepTree(line.read.get(), line.write.get(), report.write.get(), report.read.get(), pid_);
    // A server without its keeper would outlive a program that vanishes: the start fails then,
    // and the caller kills the server.
    report.write.reset();
    const LaunchReport outcome = awaitReport(report.read, keeper);
    if (!outcome.started) {
        waitForExit(keeper);
        throw LaunchError(exePath, outcome.failure.error);
    }
    keeper_ = keeper;
    keeperLine_ = std::move(line.write);
}

ProcessId ServerProcess::id() const
{
    return pid_;
}

ProcessWatch ServerProcess::watch() const
{
    if (pid_ <= 0)
        return {};
    // The server is unreaped until killAndReap(), so pid_ cannot name another process yet.
    // Called directly: the C library's own declaration of pidfd_open() does not link from C++ here.
    // Without one (kernels before 5.3, container profiles that refuse it) the watch asks by id.
    UniqueFd handle(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0u)));
    return ProcessWatch(std::move(handle), pid_);
}

ServerProcess::ServerProcess(ServerProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1))
    , keeper_(std::exchange(other.keeper_, -1))
    , keeperLine_(std::move(other.keeperLine_))
{
}

ServerProcess::~ServerProcess()
{
    if (pid_ <= 0)
        return;
    try {
        killAndReap();
    } catch (const StopError& error) {
        std::fprintf(stderr, "VelmorWrapper: %s\n", error.what());
        // Its line closing without a word, the keeper tries the kill itself.
        keeperLine_.reset();
        reapInBackground(std::exchange(pid_, -1), std::exchange(keeper_, -1), false);
    }
}

void ServerProcess::killAndReap()
{
    if (pid_ <= 0)
        return;
    // Whether the system lets us kill the group, and so the server's tree (no signal is sent): the
    // server itself must live on until the rest of its tree has been killed, as it adopts its
    // orphans. The group id is the server's pid; it cannot be recycled before the reap below. For
    // a server that moved itself into another group the server is asked about.
    if (::kill(-pid_, 0) != 0 && (errno != ESRCH || ::kill(pid_, 0) != 0))
        throw StopError(errno);
    // The keeper kills the tree, and goes on with it should the program end now. A word gets
    // through at once, where the line's end may wait for a child of the program that holds a copy
    // of it between its fork and its exec.
    bool handedOver = false;
    if (keeperLine_) {
        handedOver = ::write(keeperLine_.get(), "", 1) == 1;
        if (!handedOver)
            reportSystemError("Cannot hand the server's kill to its keeper; killing it here", errno);
    }
    keeperLine_.reset();
    reapInBackground(std::exchange(pid_, -1), std::exchange(keeper_, -1), !handedOver);
}

void ServerProcess::reapInBackground(pid_t server, pid_t keeper, bool killTree)
{
    auto reap = [server, keeper, killTree] {
        if (killTree) {
            if (const int error = platform::posix::killServerTree(server, TreeKillLimitMs))
                reportSystemError("Cannot kill every process of the server's", error);
        }
        waitForExit(server);
        if (keeper > 0)
            waitForExit(keeper);
    };
    try {
        std::thread(reap).detach();
    } catch (const std::exception&) {
        // No thread to spare, or no memory for one: both are ending, so waiting here is short.
        reap();
    }
}

} // namespace platform
