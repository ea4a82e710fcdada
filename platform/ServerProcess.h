#pragma once

#include "platform/Pipe.h"
#include "platform/ProcessWatch.h"

#include <stdexcept>
#include <string>

namespace platform {

// Raised when the server cannot be launched: `Cannot start "<path>": <reason>`.
class LaunchError : public std::runtime_error {
public:
    // The error for exePath with the system's text for error number `error`; `where` names the
    // working directory when entering it failed.
    LaunchError(const std::string& exePath, int error, const std::string& where = "");
    // The error for exePath with the reason that `failure` gives in words.
    LaunchError(const std::string& exePath, const std::exception& failure);
};

// Raised when the server cannot be ended: `Cannot stop Velmor: <reason>`.
class StopError : public std::runtime_error {
public:
    explicit StopError(int error);
};

// The server's process, killed together with whatever it started. On POSIX it leads a process group
// of its own and is a child subreaper: whatever it starts stays below it however it detaches (a
// session or process group of its own, a parent that exits), as the orphans of its tree become its
// children. A small keeper process, a child of the program in a process group of its own, kills
// the whole tree at Stop, and should the program vanish without stopping it (before its exec the
// server's child dies with the program by itself). The server sees nothing of it but those orphans:
// it may reap them, or they wait as zombies until it ends. On Windows it runs
// in a job object of its own, which takes its children along and which the system kills once the
// program's handle to it closes, also when the program vanishes.
// Move-only; the process is killed and reaped at the latest on destruction: should the kill fail
// then, that is reported on standard error and the processes are left to what ends them once the
// program lets go (the keeper on POSIX, the closing job on Windows).
class ServerProcess {
public:
    // Starts exePath with `arguments` (the operator's text: split into words by the shell's quoting
    // rules on POSIX, see splitCommandWords; after the quoted path as written on Windows), the
    // program's environment, the given ends as its standard
    // input, output and error (and no other handle of the program), its window hidden on Windows,
    // and workDir as current directory unless it is empty. Returns once the executable runs (and, on
    // POSIX, its keeper keeps watch); throws LaunchError when either cannot be started, leaving no
    // process behind. On POSIX the outcome is known within seconds
    // whatever the child's report does: a child whose report cannot be read counts as the server
    // unless it has ended as a failed launch ends.
    static ServerProcess launch(const std::string& exePath, const std::string& workDir,
        const PipeEnd& standardInput, const PipeEnd& standardOutput, const PipeEnd& standardError,
        const std::string& arguments = {});

    ServerProcess(ServerProcess&& other) noexcept;
    ServerProcess& operator=(ServerProcess&&) = delete;
    ServerProcess(const ServerProcess&) = delete;
    ~ServerProcess();

    ProcessId id() const;

    // A new watch on the server's end, which leaves reaping to killAndReap(); an empty watch
    // after killAndReap().
    ProcessWatch watch() const;

    // Kills the server and everything it started, without notice: on Windows the job at once; on
    // POSIX the keeper kills every process below the server, then the server's group and the
    // server, within milliseconds, and goes, and both are reaped in the background so that no
    // zombie is left (the processes below go to their parents or, once the server has gone, to
    // the system). The caller never waits. Does nothing the second time. Throws StopError when the
    // system refuses the kill: everything is then kept as it was, the keeper too, so that a later
    // call tries again.
    void killAndReap();

    // Asks the server to end as the system asks a console program, and returns at once: SIGTERM
    // to its process group on POSIX; Ctrl+C through its console on Windows. Throws StopError when
    // the system refuses. Does nothing after killAndReap().
    void askToEnd();
    // Whether any process of the server's is alive: one of its group on POSIX (an ended server
    // that is not reaped yet does not count), of its job on Windows. False after killAndReap().
    bool treeAlive() const;

private:
#ifdef _WIN32
    // Lets a test put handles with fewer rights in place of the server's.
    friend class ServerProcessTestHook;
    ServerProcess(SystemHandle process, SystemHandle job, ProcessId id);

    SystemHandle process_;
    SystemHandle job_;
    ProcessId id_ = 0;
#else
    explicit ServerProcess(pid_t pid) : pid_(pid) {}
    void startKeeper(const std::string& exePath);
    // With killTree, kills the server's tree first, as the keeper would.
    static void reapInBackground(pid_t server, pid_t keeper, bool killTree);

    pid_t pid_ = -1;
    pid_t keeper_ = -1;
    // A word on this line lets the keeper go; closed without one, it tells the keeper the program is gone.
    PipeEnd keeperLine_;
#endif
};

} // namespace platform
