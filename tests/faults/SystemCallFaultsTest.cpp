// Every system call the program makes on its way through an operator's actions, made to fail one
// at a time: the window's logic runs against the real controller, the test server and a real
// settings file, and each row says what the operator must see then. Whatever the row, no server
// is left behind, no byte shown is lost, the settings file changes only when a save succeeds, the
// folder keeps no stray file, and nothing hangs: an action that does not return is ended (its
// server killed) and fails its row.
#include "LogicFixture.h"

#include "NumberedLines.h"
#include "ServerTestSupport.h"
#include "tests/faults/FaultInjection.h"
#include "console/TranscriptStore.h"
#include "platform/QueuedMainThreadInvoker.h"
#include "window/MainWindowLogic.h"
#include "window/ProgramTexts.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

using namespace windowtest;
using faults::TThreads;
using window::TAnswer;

namespace {

enum class Action {
    Start,              // Start Server; the server prints "ready" and waits
    StartEndingServer,  // Start Server; the server prints "bye" and exits with code 3
    Stop,               // Stop Server > Yes on a running server
    Send,               // two lines typed and sent to a server that copies its input to a file
    OutputFlood,        // Start Server; the server prints 2.4 MB of numbered lines
    QueuedFlood,        // the same, handed over as the window's event loop takes it
    OpenSettings,       // the window opens on an existing settings file
    SaveSettings,       // Velmor Location... names another server, which is saved
    FontOk,             // Font... > OK, which saves the font
};

struct Fault {
    const char* function;
    int error;
    long nth = 1;
    long times = 1;
    TThreads threads = TThreads::Any;
    bool inChild = false;  // made by the server's child before it execs
};

// Whether a flood may lose part of its output to memory running short: a gap that the line
// "(Not enough memory: N bytes of output dropped.)" tells, standing where the N bytes are missing.
enum class Gap { None, Allowed };

// What the operator sees once the action is over. In a text, "{server}", "{folder}" and "{settings}"
// stand for the server's path, its folder and the settings file's path, "{folder-of-settings}" for
// the test's folder, "{starting}" and "{stopping}" for the window's own lines about the server and
// "{flood}" for the numbered lines of an output flood.
struct Outcome {
    std::string box;      // the error box's text, or empty for none; ending in "...": how it begins
    bool running;         // the menu shows a running server
    std::string console;  // the view ends with this
    bool saved = false;   // the settings file was written
    bool tempLeft = false;  // the box tells of a new file that could not be removed
    Gap gap = Gap::None;
};

// How the folder is made ready, beyond the settings file naming the test server.
enum class Folder {
    Plain,
    PrivateSettings,  // the settings file may be read and written by its owner alone
    LinkedSettings,   // the settings file is a symbolic link to "real.ini" beside it
    LeftoverTemp,     // a new file that an earlier save left behind lies beside it
};

struct Row {
    const char* name;  // the call, and what the program makes it for
    Fault fault;
    Action action;
    Outcome outcome;
    Folder setup = Folder::Plain;
    Fault alsoFault = {nullptr, 0};  // a second call failing in the same action
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const std::string Ready = "ready\n";
// More than one block of the transcript.
constexpr std::size_t FloodBytes = 2'400'000;

std::string reason(int error)
{
    return std::strerror(error);
}

const std::string TooManyProcesses = "too many processes (" + reason(EAGAIN) + ")";

Outcome startFails(const std::string& why)
{
    return {"Cannot start \"{server}\": " + why + ".", false, "{starting}"};
}
Outcome starts()
{
    return {"", true, Ready};
}
Outcome endsByItself()
{
    return {"", false, "bye\nVelmor ended by itself (exit code 3).\n"};
}
Outcome stops()
{
    return {"", false, "{stopping}"};
}
Outcome stopFails(int error)
{
    return {"Cannot stop Velmor: " + reason(error) + ".", true, ""};
}
Outcome sends()
{
    return {"", true, "first\nsecond\n"};
}
Outcome sendFails(int error)
{
    return {"Cannot send to Velmor: " + reason(error) + ".", true, "first\n"};
}
Outcome floods(Gap gap = Gap::None)
{
    return {"", true, "{flood}", false, false, gap};
}
// The hand-over goes on by looking instead of waking, and says so once.
Outcome handOverSlowed(const std::string& failure, int error)
{
    return {failure + " while handing the server's output to the window: " + reason(error)
            + ". The output still arrives, perhaps more slowly.",
        true, "{flood}"};
}
Outcome opensUnreadable(int error)
{
    return {"Cannot open file \"{settings}\". " + reason(error) + ".", false, ""};
}
Outcome opens()
{
    return {"", false, ""};
}
Outcome saves()
{
    return {"", false, "", true};
}
Outcome saveFails(int error)
{
    return {"Cannot create file \"{settings}\". " + reason(error) + ".", false, ""};
}

constexpr auto Leftover = ".VelmorWrapper.ini.aaaaaaaa";

constexpr auto Arming = TThreads::Arming;
constexpr auto Others = TThreads::Others;

// The nth call counts from the moment the action begins; "#n" in a name is that count, among the
// calls of the thread named (the window's own, the workers', or a child forked from the window).
const Row Rows[] = {
    // Start Server, on the window's thread and in the forked children.
    {"pipe2 #1: the server's standard input", {"pipe2", EMFILE}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #2: the server's standard output", {"pipe2", ENFILE, 2}, Action::Start, startFails(reason(ENFILE))},
    {"pipe2 #3: the server's standard error", {"pipe2", EMFILE, 3}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #4: the launch report", {"pipe2", EMFILE, 4}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #5: the keeper's line", {"pipe2", EMFILE, 5}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #6: the keeper's report", {"pipe2", ENFILE, 6}, Action::Start, startFails(reason(ENFILE))},
    {"fcntl #1: the input pipe's flags", {"fcntl", EBADF, 1, 1, Arming}, Action::Start, startFails(reason(EBADF))},
    {"fcntl #4: the output pipe made non-blocking", {"fcntl", EINVAL, 4, 1, Arming}, Action::Start,
        startFails(reason(EINVAL))},
    {"fcntl #7: the output pipe's read end copied", {"fcntl", EMFILE, 7, 1, Arming}, Action::Start,
        startFails(reason(EMFILE))},
    {"fcntl #9: the child moves the server's input aside", {"fcntl", EMFILE, 9, 1, Arming, true}, Action::Start,
        startFails(reason(EMFILE))},
    {"eventfd #1: the input writer's wake-up", {"eventfd", EMFILE}, Action::Start, startFails(reason(EMFILE))},
    {"eventfd #2: the output pump's wake-up", {"eventfd", EMFILE, 2}, Action::Start, startFails(reason(EMFILE))},
    {"pthread_create #1: the output pump", {"pthread_create", EAGAIN}, Action::Start, startFails(TooManyProcesses)},
    {"pthread_create #2: the input writer", {"pthread_create", EAGAIN, 2}, Action::Start, startFails(TooManyProcesses)},
    {"operator new #22: the controller's start", {"operator new", ENOMEM, 22, 1, Arming}, Action::Start,
        startFails("not enough memory")},
    {"fork #1: the server", {"fork", EAGAIN}, Action::Start, startFails(TooManyProcesses)},
    {"fork #2: the keeper", {"fork", EAGAIN, 2}, Action::Start, startFails(TooManyProcesses)},
    {"waitpid #1: the server that could not start reaped, interrupted", {"execve", EACCES, 1, 1, Arming, true},
        Action::Start, startFails(reason(EACCES)), Folder::Plain, {"waitpid", EINTR, 1, 1, Arming}},
    {"prctl #1: the server's tie to the window's life", {"prctl", EINVAL, 1, 1, Arming, true}, Action::Start, startFails(reason(EINVAL))},
    {"dup2 #1: the server's standard input", {"dup2", EBADF, 1, 1, Arming, true}, Action::Start, startFails(reason(EBADF))},
    // The keeper: the server's child has made its three dup2 calls in a copy of the counts of its own.
    {"dup2 #4: the keeper's line put in its place", {"dup2", EBADF, 4, 1, Arming, true}, Action::Start,
        startFails(reason(EBADF))},
    {"dup2 #5: the keeper's report put in its place", {"dup2", EMFILE, 5, 1, Arming, true}, Action::Start,
        startFails(reason(EMFILE))},
    {"chdir #1: the server's folder", {"chdir", EACCES, 1, 1, Arming, true}, Action::Start,
        {"Cannot start \"{server}\" in \"{folder}\": " + reason(EACCES) + ".", false, "{starting}"}},
    {"execve #1: the server", {"execve", EACCES, 1, 1, Arming, true}, Action::Start, startFails(reason(EACCES))},
    {"execve #1: a server file that is no program", {"execve", ENOEXEC, 1, 1, Arming, true}, Action::Start, startFails(reason(ENOEXEC))},
    // Failures the child carries on after: the server starts.
    {"open #1: the keeper's /dev/null", {"open", EACCES, 1, 1, Arming, true}, Action::Start, starts()},
    {"close_range #1: a kernel without it", {"close_range", ENOSYS, 1, 1, Arming, true}, Action::Start, starts()},
    {"setpgid #1: the server's own group", {"setpgid", EPERM, 1, 1, Arming, true}, Action::Start, starts()},
    {"sigaction #1: the server's signal defaults", {"sigaction", EINVAL, 1, 1, Arming, true}, Action::Start, starts()},
    {"sigprocmask #1: the server's signal mask", {"sigprocmask", EINVAL, 1, 1, Arming, true}, Action::Start, starts()},
    {"read #1: the launch report", {"read", EIO, 1, 1, Arming}, Action::Start, starts()},
    {"poll #1: the wait for the launch report", {"poll", ENOMEM, 1, 1, Arming}, Action::Start, starts()},
    {"poll #1: the wait for the launch report, interrupted", {"poll", EINTR, 1, 1, Arming}, Action::Start, starts()},
    {"read #1: the launch report, interrupted", {"read", EINTR, 1, 1, Arming}, Action::Start, starts()},
    {"close #1: the window's copy of the launch report's write end", {"close", EIO, 1, 1, Arming}, Action::Start,
        starts()},
    // The server's end, watched from the output pump.
    {"pidfd_open #1: a kernel without pidfds", {"pidfd_open", ENOSYS}, Action::StartEndingServer, endsByItself()},
    {"pidfd_open #1: refused by a container profile", {"pidfd_open", EPERM}, Action::StartEndingServer,
        endsByItself()},
    {"waitid #1: how the server ended", {"waitid", EINVAL, 1, 1, Others}, Action::StartEndingServer, endsByItself()},
    {"waitid #1: how the server ended, asked by its id without a pidfd", {"pidfd_open", ENOSYS},
        Action::StartEndingServer, endsByItself(), Folder::Plain, {"waitid", EINVAL, 1, 1, Others}},
    {"waitid #1: how the server ended, interrupted", {"waitid", EINTR, 1, 1, Others}, Action::StartEndingServer,
        endsByItself()},
    {"poll #1: the output pump's pause", {"poll", EINTR, 1, 1, Others}, Action::StartEndingServer, endsByItself()},
    // Stop Server.
    {"kill #1: the server's group", {"kill", EPERM}, Action::Stop, stopFails(EPERM)},
    {"kill #1: a server gone from its group", {"kill", ESRCH}, Action::Stop, stops()},
    {"write #1: the output pump's stop request", {"write", EBADF, 1, 1, Arming}, Action::Stop, stops()},
    {"write #2: the keeper let go", {"write", EPIPE, 2, 1, Arming}, Action::Stop, stops()},
    {"pthread_create #1: the thread that reaps the server, none to spare", {"pthread_create", EAGAIN, 1, 1, Arming},
        Action::Stop, stops()},
    {"waitpid #1: the server reaped, interrupted", {"waitpid", EINTR, 1, 1, Others}, Action::Stop, stops()},
    {"close #1: the server's input", {"close", EIO, 1, 1, Arming}, Action::Stop, stops()},
    // Sending lines.
    {"write #1: the server's input", {"write", EIO, 1, 1, Others}, Action::Send, sendFails(EIO)},
    {"write #1: the server's input, its reader gone", {"write", EPIPE, 1, 1, Others}, Action::Send, sendFails(EPIPE)},
    {"write #1: the server's input, interrupted", {"write", EINTR, 1, 1, Others}, Action::Send, sends()},
    {"write #1: the server's input, full", {"write", EAGAIN, 1, 1, Others}, Action::Send, sends()},
    {"poll #1: the input writer's pause", {"poll", EINTR, 1, 1, Others}, Action::Send, sends()},
    {"read #1: the input writer's wake-up", {"read", EINTR, 1, 1, Others}, Action::Send, sends()},
    // The server's output on its way to the view.
    {"read #40: the output pipe", {"read", EIO, 40, 1, Others}, Action::OutputFlood, floods()},
    {"read #40: the output pipe, interrupted", {"read", EINTR, 40, 1, Others}, Action::OutputFlood, floods()},
    // Its first pause: every flood has one, after its last line at the latest; how many more come depends on speeds.
    {"poll #1: the output pump's pause", {"poll", ENOMEM, 1, 1, Others}, Action::OutputFlood, floods()},
    {"operator new #1: a worker's, during the flood", {"operator new", ENOMEM, 1, 1, Others}, Action::OutputFlood,
        floods(Gap::Allowed)},
    // The same through the hand-over that the windows' event loops drain, into the transcript.
    {"read #40: the output pipe, handed over by the event loop", {"read", EIO, 40, 1, Others}, Action::QueuedFlood,
        floods()},
    {"sched_setaffinity #1: the pump moved beside the window's thread", {"sched_setaffinity", EINVAL, 1, 1, Others},
        Action::QueuedFlood, floods()},
    {"sched_setaffinity #1: the window's thread held on its processor while it waits", {"sched_setaffinity", EINVAL,
        1, 1, Arming}, Action::QueuedFlood, floods()},
    {"sched_setaffinity #2: the window's thread given back its processors", {"sched_setaffinity", EINVAL, 2, 1,
        Arming}, Action::QueuedFlood, floods()},
    {"futex #1: the pump's wait for the window's thread, interrupted", {"futex", EINTR, 1, 1, Others},
        Action::QueuedFlood, floods()},
    {"futex #1: the window's thread waking the pump", {"futex", EINVAL, 1, 1, Arming}, Action::QueuedFlood,
        handOverSlowed("Cannot wake a waiting thread", EINVAL)},
    {"futex #1: every wake-up and sleep of the window's thread", {"futex", EINVAL, 1, 0, Arming}, Action::QueuedFlood,
        handOverSlowed("Cannot wake a waiting thread", EINVAL)},
    {"futex #1: every sleep and wake-up of the pump", {"futex", ENOSYS, 1, 0, Others}, Action::QueuedFlood,
        handOverSlowed("Cannot wait for another thread", ENOSYS)},
    {"madvise #1: the transcript's first block on huge pages", {"madvise", EINVAL, 1, 1, Arming}, Action::OutputFlood,
        floods()},
    {"aligned_alloc #1: the transcript's first block, for the start's own line", {"aligned_alloc", ENOMEM, 1, 1, Arming},
        Action::Start, {"Cannot start Velmor: not enough memory.", false, ""}},
    {"aligned_alloc #1: the transcript's next block, made ahead", {"aligned_alloc", ENOMEM, 1, 1, Others},
        Action::OutputFlood, floods(Gap::Allowed)},
    // Opening the settings file.
    {"open #1: the settings file", {"open", EACCES, 1, 1, Arming}, Action::OpenSettings, opensUnreadable(EACCES)},
    {"fstat #1: the settings file", {"fstat", EIO, 1, 1, Arming}, Action::OpenSettings, opensUnreadable(EIO)},
    {"read #1: the settings file", {"read", EIO, 1, 1, Arming}, Action::OpenSettings, opensUnreadable(EIO)},
    {"read #1: the settings file, interrupted", {"read", EINTR, 1, 1, Arming}, Action::OpenSettings, opens()},
    // Saving it.
    {"lstat #1: the settings file's links followed", {"lstat", EACCES, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EACCES)},
    {"faccessat #1: the settings file's permission", {"faccessat", EROFS, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EROFS)},
    {"open #1: the new file beside it", {"open", ENOSPC, 1, 1, Arming}, Action::SaveSettings, saveFails(ENOSPC)},
    {"open #1: a folder that takes no new file, rewritten in place", {"open", EACCES, 1, 1, Arming},
        Action::SaveSettings, saves()},
    {"flock #1: a file system without locks", {"flock", ENOLCK, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"fstat #1: the new file's links", {"fstat", EIO, 1, 1, Arming}, Action::SaveSettings, saveFails(EIO)},
    {"pwrite #1: the new file's content", {"pwrite", ENOSPC, 1, 1, Arming}, Action::SaveSettings, saveFails(ENOSPC)},
    {"pwrite #1: the new file's content, interrupted", {"pwrite", EINTR, 1, 1, Arming}, Action::SaveSettings,
        saves()},
    {"stat #1: the old file's permissions", {"stat", EIO, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"fsync #1: the new file on disk", {"fsync", EIO, 1, 1, Arming}, Action::SaveSettings, saveFails(EIO)},
    {"rename #1: the new file into its place", {"rename", EXDEV, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EXDEV)},
    {"opendir #1: the sweep for leftovers", {"opendir", EMFILE, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"closedir #1: the sweep for leftovers", {"closedir", EIO, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"readdir #1: the sweep for leftovers", {"readdir", EIO, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"fchmod #1: the new file given the old one's permissions", {"fchmod", EPERM, 1, 1, Arming},
        Action::SaveSettings, saveFails(EPERM), Folder::PrivateSettings},
    {"readlink #1: the link in the settings file's place", {"readlink", EIO, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EIO), Folder::LinkedSettings},
    {"openat #1: a leftover of an earlier save, kept", {"openat", EMFILE, 1, 1, Arming}, Action::SaveSettings, saves(),
        Folder::LeftoverTemp},
    {"unlinkat #1: a leftover of an earlier save, kept", {"unlinkat", EBUSY, 1, 1, Arming}, Action::SaveSettings,
        saves(), Folder::LeftoverTemp},
    {"unlink #1: the new file removed after pwrite failed", {"pwrite", ENOSPC, 1, 1, Arming}, Action::SaveSettings,
        {"Cannot create file \"{settings}\". " + reason(ENOSPC) + "; the temporary file \"{folder-of-settings}...",
            false, "", false, true},
        Folder::Plain, {"unlink", EBUSY, 1, 1, Arming}},
    {"ftruncate #1: rewritten in place, the old content put back", {"open", EACCES, 1, 1, Arming},
        Action::SaveSettings, saveFails(EIO), Folder::Plain, {"ftruncate", EIO, 1, 1, Arming}},
    {"ftruncate #1: rewritten in place, the old content not put back", {"open", EACCES, 1, 1, Arming},
        Action::SaveSettings,
        {"Cannot create file \"{settings}\". " + reason(EIO) + "; its old content could not be put back: "
                + reason(EIO) + ".",
            false, "", true},
        Folder::Plain, {"ftruncate", EIO, 1, 2, Arming}},
    {"rename #1: the font's save", {"rename", EACCES, 1, 1, Arming}, Action::FontOk, saveFails(EACCES)},
    {"fsync #1: the font's save", {"fsync", EDQUOT, 1, 1, Arming}, Action::FontOk, saveFails(EDQUOT)},
};

// The fake front end, keeping the console's text in the transcript store as the windows do.
class TranscriptFrontEnd : public FakeFrontEnd {
public:
    // Both or neither, as a window's store keeps what it held when memory runs short.
    void AppendToConsole(std::string_view utf8) override
    {
        const std::size_t before = console.size();
        FakeFrontEnd::AppendToConsole(utf8);
        try {
            transcript.append(utf8);
        } catch (...) {
            console.resize(before);
            throw;
        }
    }
    void ClearConsole() override
    {
        transcript.clear();
        FakeFrontEnd::ClearConsole();
    }

    console::TranscriptStore transcript;
};

// The hand-over the windows use, drained here as a window's event loop drains it.
class DrainedMainThread : public platform::QueuedMainThreadInvoker {
public:
    ~DrainedMainThread() override { close(); }

    // Drains as posted until `done` or the limit; returns done().
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            {
                std::unique_lock lock(mutex_);
                if (!posted_.wait_until(lock, deadline, [this] { return drainPosted_; }))
                    break;
                drainPosted_ = false;
            }
            drain();
        }
        return done();
    }

protected:
    bool postDrain() override
    {
        std::lock_guard lock(mutex_);
        drainPosted_ = true;
        posted_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    bool drainPosted_ = false;
};

std::string replaced(std::string text, const std::string& name, const std::string& value)
{
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

std::string numberedLines(std::size_t bytes)
{
    servertest::NumberedLines lines;
    std::string all;
    for (std::size_t number = 1; number * servertest::NumberedLines::Length <= bytes; ++number)
        all += lines.line(number);
    return all;
}

// A flood's console with the first line that tells of dropped output taken out: where it stood,
// the bytes it tells, and how many such lines there were.
struct DropNotice {
    std::string rest;
    std::size_t at = std::string::npos;
    std::size_t bytes = 0;
    int lines = 0;
};

DropNotice dropNotice(const std::string& console)
{
    const std::string begin = "(Not enough memory: ";
    const std::string end = " bytes of output dropped.)\n";
    DropNotice notice{console};
    for (std::size_t at = console.find(begin); at != std::string::npos; at = console.find(begin, at + 1))
        ++notice.lines;
    notice.at = console.find(begin);
    const std::size_t digits = notice.at == std::string::npos ? notice.at : notice.at + begin.size();
    const std::size_t after = digits == std::string::npos ? digits : console.find(end, digits);
    if (after == std::string::npos)
        return notice;
    notice.bytes = std::stoull(console.substr(digits, after - digits));
    notice.rest = console.substr(0, notice.at) + console.substr(after + end.size());
    return notice;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::set<std::string> entriesOf(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Ends an action that has not returned in time: every process the test started is killed, which
// ends whatever the action waits for. Armed failures end first, so that the rescue's own calls
// go through.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, limit, [this] { return done_; }))
                return;
            fired_ = true;
            faults::Reset();
            killChildren();
        })
    {
    }
    ~Watchdog() { finish(); }

    // True when the action had to be ended.
    bool finish()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

    static void killChildren()
    {
        for (platform::ProcessId child : servertest::childProcesses()) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

bool isFlood(Action action)
{
    return action == Action::OutputFlood || action == Action::QueuedFlood;
}

class SystemCallFault : public LogicTest, public testing::WithParamInterface<Row> {
protected:
    TranscriptFrontEnd screen;
    std::shared_ptr<DrainedMainThread> drained;

    // The window goes before the front end it draws on.
    ~SystemCallFault() override { closeWindow(); }

    void openWindow()
    {
        if (GetParam().action == Action::QueuedFlood) {
            drained = std::make_shared<DrainedMainThread>();
            logic = std::make_unique<window::TMainWindowLogic>(screen, settingsPath(), drained);
        } else {
            logic = std::make_unique<window::TMainWindowLogic>(screen, settingsPath(), mainThread);
        }
    }

    bool serve(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        return drained ? drained->serveUntil(done, limit) : mainThread->serveUntil(done, limit);
    }

    void closeWindow()
    {
        if (drained)
            drained->close();
        mainThread->close();
        logic.reset();
    }

    std::string expand(const std::string& text) const
    {
        std::string server = TestServer;
        std::string result = replaced(text, "{starting}", starting(server));
        result = replaced(result, "{stopping}", stopping(server));
        result = replaced(result, "{flood}", numberedLines(FloodBytes));
        result = replaced(result, "{server}", server);
        result = replaced(result, "{folder}", server.substr(0, server.rfind('/') + 1));
        result = replaced(result, "{folder-of-settings}", (folder / "").string());
        return replaced(result, "{settings}", settingsPath());
    }

    std::string inputCopy() const { return (folder / "input").string(); }

    // Everything the window has put in an error box, now or after a hand-over.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> all;
        for (const auto* list : {&screen.errors, &screen.laterErrors}) {
            for (const std::string& message : *list)
                all.push_back(window::ErrorBoxText(message));
        }
        return all;
    }

    static void arm(const Fault& fault)
    {
        if (fault.function)
            faults::Fail(fault.function, fault.error, fault.nth, fault.times, fault.threads);
    }

    void prepare(Action action, Folder setup)
    {
        if (setup == Folder::LinkedSettings)
            std::filesystem::create_symlink("real.ini", settingsPath());
        storeServerPath(TestServer);
        if (setup == Folder::PrivateSettings)
            std::filesystem::permissions(settingsPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        if (setup == Folder::LeftoverTemp)
            std::ofstream(folder / Leftover) << "[Server]\r\n";
        switch (action) {
        case Action::StartEndingServer:
            useScript("out:bye\\n;exit:3");
            break;
        case Action::OutputFlood:
        case Action::QueuedFlood:
            useScript("lines:" + std::to_string(FloodBytes));
            break;
        case Action::Stop:
        case Action::Send:
            useScript("out:ready\\n;copyin:" + inputCopy());
            break;
        default:
            useScript("out:ready\\n");
        }
        if (action == Action::OpenSettings)
            return;
        openWindow();
        if (action == Action::Stop || action == Action::Send) {
            logic->StartItemClick();
            ASSERT_TRUE(serve([&] { return screen.console.ends_with(Ready); }, 10s)) << screen.console;
        }
        if (action == Action::SaveSettings)
            screen.files = {copyOfTestServer("other-server")};
        if (action == Action::FontOk)
            screen.chosenFont = prefs::TConsoleFontSettings{"Monospace", 12, {}};
    }

    void sendLine(const std::string& line)
    {
        screen.entry = line;
        logic->Guarded([this] { logic->SendButtonClick(); });
    }

    // The action with the fault armed; the waits for its outcome are bounded.
    void act(const Row& row)
    {
        arm(row.fault);
        arm(row.alsoFault);
        switch (row.action) {
        case Action::OpenSettings:
            openWindow();
            break;
        case Action::Start:
        case Action::StartEndingServer:
        case Action::OutputFlood:
        case Action::QueuedFlood:
            logic->Guarded([this] { logic->StartItemClick(); });
            break;
        case Action::Stop:
            screen.answers = {TAnswer::Yes};
            logic->Guarded([this] { logic->StopItemClick(); });
            break;
        case Action::Send:
            sendLine("first");
            // The first line is written, or refused, before the second is typed.
            serve([&] { return fileText(inputCopy()) == "first\n" || !boxes().empty(); }, 10s);
            sendLine("second");
            break;
        case Action::SaveSettings:
            logic->Guarded([this] { logic->VelmorLocationItemClick(); });
            break;
        case Action::FontOk:
            logic->Guarded([this] { logic->FontItemClick(); });
            break;
        }
    }

    void serveForOutcome(const Row& row)
    {
        std::string console = expand(row.outcome.console);
        // A flood that lost part of its output still ends with its last line.
        if (isFlood(row.action))
            console = console.substr(console.size() - servertest::NumberedLines::Length);
        serve(
            [&] {
                const bool sent = row.action != Action::Send || !row.outcome.box.empty()
                    || fileText(inputCopy()) == "first\nsecond\n";
                return screen.console.ends_with(console) && sent
                    && (row.outcome.box.empty() || !boxes().empty());
            },
            20s);
    }

    void checkOutcome(const Row& row)
    {
        const Outcome& outcome = row.outcome;
        const std::string box = expand(outcome.box);
        if (box.ends_with("...")) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_TRUE(boxes().front().starts_with(box.substr(0, box.size() - 3))) << boxes().front();
        } else if (row.action == Action::Send && !box.empty()) {
            // Told once as the write fails, then again as the next line is refused.
            EXPECT_EQ(boxes(), (std::vector<std::string>{box, box}));
        } else {
            EXPECT_EQ(boxes(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
        }
        EXPECT_EQ(screen.MenuShowsRunning(), outcome.running);
        if (!isFlood(row.action)) {
            EXPECT_TRUE(screen.console.ends_with(expand(outcome.console))) << screen.console.substr(
                screen.console.size() - std::min<std::size_t>(screen.console.size(), 400));
        }
        if (row.action == Action::Start && !outcome.box.empty()) {
            EXPECT_EQ(screen.console, expand(outcome.console));
        }
        if (isFlood(row.action)) {
            // Every byte that got through once, in order, and the dropped ones told once, in their
            // place; too long to print.
            const std::string flood = starting(TestServer) + expand(outcome.console);
            const DropNotice notice = dropNotice(screen.console);
            EXPECT_LE(notice.lines, 1) << "the dropped output is told more than once";
            if (outcome.gap == Gap::None) {
                EXPECT_EQ(notice.lines, 0) << "output was dropped";
            }
            const std::string expected = notice.lines == 0
                ? flood
                : flood.substr(0, notice.at) + flood.substr(std::min(flood.size(), notice.at + notice.bytes));
            EXPECT_TRUE(notice.lines == 0 || notice.bytes > 0);
            EXPECT_EQ(notice.rest.size(), expected.size());
            EXPECT_TRUE(notice.rest == expected) << "the view does not hold the server's output as it was written";
            EXPECT_TRUE(screen.transcript.bytes(0, screen.transcript.size()) == screen.console);
        }
        if (row.action == Action::Stop && !outcome.box.empty()) {
            EXPECT_FALSE(screen.console.ends_with("Done.\n")) << "a server still running is not done";
        }
        if (row.action == Action::Send) {
            if (outcome.box.empty()) {
                EXPECT_EQ(fileText(inputCopy()), "first\nsecond\n");
            } else {
                // The refused line stays in the entry and is not echoed as sent.
                EXPECT_EQ(screen.entry, "second");
                EXPECT_FALSE(screen.console.ends_with("second\n"));
            }
        }
    }

    // The window goes on after the fault: a server still running stops on the next Stop Server,
    // and none is left once the window has gone.
    void checkRecovery()
    {
        if (screen.MenuShowsRunning()) {
            const std::string shown = screen.console;
            screen.answers = {TAnswer::Yes};
            logic->Guarded([this] { logic->StopItemClick(); });
            EXPECT_FALSE(screen.MenuShowsRunning());
            EXPECT_TRUE(screen.console.starts_with(shown));
            EXPECT_TRUE(screen.console.ends_with(stopping(TestServer))) << screen.console;
        }
        closeWindow();
        const bool none = servertest::eventually([] { return servertest::childProcesses().empty(); }, 10s);
        EXPECT_TRUE(none) << "a server or its keeper is left after the window has gone";
        if (!none)
            Watchdog::killChildren();
    }
};

TEST_P(SystemCallFault, TellsTheOperatorAndLosesNothing)
{
    const Row& row = GetParam();
    ASSERT_TRUE(faults::Knows(row.fault.function));
    prepare(row.action, row.setup);
    if (HasFatalFailure())
        return;
    const std::string settingsBefore = settingsText();
    const std::string shownBefore = screen.console;

    bool hung;
    {
        Watchdog watchdog(30s);
        act(row);
        hung = watchdog.finish();
    }
    if (!hung)
        serveForOutcome(row);
    const long failed = faults::Failed(row.fault.function);
    faults::Reset();
    EXPECT_FALSE(hung) << "the action did not return until its server was killed";
    // A forked child counts in its own copy of the counts: its rows show by their outcome.
    if (!row.fault.inChild) {
        EXPECT_GE(failed, 1) << "the call was never made: the row names the wrong call";
    }

    checkOutcome(row);
    EXPECT_TRUE(screen.console.starts_with(shownBefore)) << "output already shown was lost";
    EXPECT_EQ(settingsText() != settingsBefore, row.outcome.saved) << "the settings file changed, or was not saved";
    std::set<std::string> entries = entriesOf(folder);
    std::erase_if(entries, [&](const std::string& entry) {
        return entry == "VelmorWrapper.ini" || (entry == "other-server" && row.action == Action::SaveSettings)
            || (entry == "input" && (row.action == Action::Send || row.action == Action::Stop))
            || (entry == "real.ini" && row.setup == Folder::LinkedSettings)
            || (entry == Leftover && row.setup == Folder::LeftoverTemp);
    });
    EXPECT_EQ(entries.size(), row.outcome.tempLeft ? 1u : 0u) << "a stray file is left beside the settings";
    if (row.setup == Folder::LinkedSettings) {
        EXPECT_TRUE(std::filesystem::is_symlink(settingsPath())) << "the link in the settings file's place is gone";
    }

    checkRecovery();
    if (row.action == Action::OpenSettings && !row.outcome.box.empty()) {
        EXPECT_EQ(settingsText(), settingsBefore) << "a file that could not be read was replaced";
    }
}

// Memory running short in the middle of a flood, armed once half of it is shown and lifted after
// three refusals: the chunks met meanwhile are dropped, the pump keeps draining, so the server
// reaches its end, and the view tells the gap once, in its place.
class FloodMemory : public LogicTest {
protected:
    ~FloodMemory() override
    {
        if (drained)
            drained->close();
        mainThread->close();
        logic.reset();
    }

    void startFlood(FakeFrontEnd& screen, std::shared_ptr<platform::MainThreadInvoker> served, std::size_t bytes)
    {
        floodBytes = bytes;
        storeServerPath(TestServer);
        useScript("lines:" + std::to_string(bytes));
        logic = std::make_unique<window::TMainWindowLogic>(screen, settingsPath(), std::move(served));
        logic->Guarded([this] { logic->StartItemClick(); });
        ASSERT_TRUE(serve([&] { return screen.console.size() > bytes / 2; }, 10s));
    }

    bool serve(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        return drained ? drained->serveUntil(done, limit) : mainThread->serveUntil(done, limit);
    }

    void checkToldGap(const FakeFrontEnd& screen, const std::string& shownBefore)
    {
        ASSERT_GE(faults::Failed("operator new"), 3) << "no memory was asked for on that side during the flood";
        const std::string flood = starting(TestServer) + numberedLines(floodBytes);
        const std::string lastLine = flood.substr(flood.size() - servertest::NumberedLines::Length);
        EXPECT_TRUE(serve([&] { return screen.console.ends_with(lastLine); }, 20s))
            << "the pump stopped draining the server's output";
        EXPECT_TRUE(screen.console.starts_with(shownBefore)) << "output already shown was lost";
        const DropNotice notice = dropNotice(screen.console);
        ASSERT_EQ(notice.lines, 1);
        EXPECT_GT(notice.bytes, 0u);
        const std::string expected = flood.substr(0, notice.at) + flood.substr(notice.at + notice.bytes);
        EXPECT_TRUE(notice.rest == expected) << "the line does not tell what is missing where it stands";
        EXPECT_TRUE(screen.errors.empty() && screen.laterErrors.empty());
        EXPECT_TRUE(screen.MenuShowsRunning());
    }

    std::shared_ptr<DrainedMainThread> drained;
    std::size_t floodBytes = 0;
};

// Whichever asks first: the decoder, the transcript's append, the line that tells of the drop.
TEST_F(FloodMemory, TheWindowsThreadWithoutMemory)
{
    TranscriptFrontEnd screen;
    startFlood(screen, mainThread, FloodBytes);
    const std::string shownBefore = screen.console;
    // Armed from here on, the drain calls nothing of the test's that asks for memory.
    const std::function<bool()> threeRefused = [] { return faults::Failed("operator new") >= 3; };
    {
        faults::TScopedThreadFault shortOfMemory("operator new", ENOMEM, 1, 0);
        serve(threeRefused, 10s);
    }
    checkToldGap(screen, shownBefore);
    EXPECT_TRUE(screen.transcript.bytes(0, screen.transcript.size()) == screen.console);
}

// The queue of hand-overs that the window's event loop drains grows on the pump's side. The
// console is a plain string here, so that no other worker (the transcript makes its blocks on a
// thread of its own) takes the refusals; the queue asks for memory once in many hand-overs, so the
// flood is longer.
TEST_F(FloodMemory, ThePumpWithoutMemoryForItsHandOver)
{
    FakeFrontEnd screen;
    drained = std::make_shared<DrainedMainThread>();
    startFlood(screen, drained, 4 * FloodBytes);
    const std::string shownBefore = screen.console;
    {
        faults::TScopedFault shortOfMemory("operator new", ENOMEM, 1, 3, TThreads::Others);
        serve([] { return faults::Failed("operator new") >= 3; }, 10s);
    }
    checkToldGap(screen, shownBefore);
}

// Gaps after the first are not told one by one: as the run ends, one more line tells the total.
TEST_F(FloodMemory, GapsAfterTheFirstAreToldAsTheRunsTotalWhenItEnds)
{
    FakeFrontEnd screen;
    drained = std::make_shared<DrainedMainThread>();
    startFlood(screen, drained, 4 * FloodBytes);
    for (const std::size_t shown : {floodBytes / 2, floodBytes * 3 / 4}) {
        ASSERT_TRUE(serve([&] { return screen.console.size() > shown; }, 10s));
        faults::TScopedFault shortOfMemory("operator new", ENOMEM, 1, 3, TThreads::Others);
        ASSERT_TRUE(serve([] { return faults::Failed("operator new") >= 3; }, 10s));
    }
    const std::string flood = starting(TestServer) + numberedLines(floodBytes);
    const std::string lastLine = flood.substr(flood.size() - servertest::NumberedLines::Length);
    ASSERT_TRUE(serve([&] { return screen.console.ends_with(lastLine); }, 20s));
    screen.answers = {TAnswer::Yes};
    logic->Guarded([this] { logic->StopItemClick(); });

    ASSERT_TRUE(screen.console.ends_with(stopping(TestServer)));
    const std::string shown = screen.console.substr(0, screen.console.size() - stopping(TestServer).size());
    const DropNotice first = dropNotice(shown);
    ASSERT_EQ(first.lines, 2);
    const DropNotice total = dropNotice(first.rest);
    ASSERT_TRUE(first.rest.ends_with("(Not enough memory: " + std::to_string(total.bytes) + " bytes of output dropped.)\n"))
        << "the total is not the last line before the stop";
    ASSERT_GT(total.bytes, first.bytes);
    // The first gap where its line stands, the second, untold, somewhere after it.
    const std::string& rest = total.rest;
    ASSERT_TRUE(rest.compare(0, first.at, flood, 0, first.at) == 0);
    const std::string_view after = std::string_view(rest).substr(first.at);
    const std::string_view expected = std::string_view(flood).substr(first.at + first.bytes);
    const std::size_t second = std::mismatch(after.begin(), after.end(), expected.begin(), expected.end()).first - after.begin();
    ASSERT_LT(second, after.size()) << "no second gap";
    EXPECT_TRUE(after.substr(second) == expected.substr(second + total.bytes - first.bytes))
        << "the total does not tell what the second gap lacks";
}

std::string rowName(const testing::TestParamInfo<Row>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.name; *c && *c != ':'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Calls, SystemCallFault, testing::ValuesIn(Rows), rowName);

} // namespace
