#include "platform/ServerProcess.h"

#include "platform/SystemError.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/ProcessCalls.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The exit code of a server that Stop kills.
constexpr UINT KilledExitCode = 0;

// A job that kills its processes when its last handle closes: ours, at Stop or when the program
// vanishes. Children of the server join it by themselves.
SystemHandle makeJob()
{
    SystemHandle job(win32::processCalls().CreateJobObject(nullptr, nullptr));
    if (!job)
        return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        job.reset();
    return job;
}

// The attribute list that hands the server exactly the given handles, no other inheritable one.
class HandleList {
public:
    explicit HandleList(std::vector<HANDLE> handles) : handles_(std::move(handles))
    {
        SIZE_T size = 0;
        // Fails by design, reporting the size needed.
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_ = std::make_unique<char[]>(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        list_ = list;
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            const DWORD error = ::GetLastError();
            release();
            ::SetLastError(error);
        }
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    ~HandleList() { release(); }

    // None when it could not be made; GetLastError() then says why.
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    void release()
    {
        if (list_)
            ::DeleteProcThreadAttributeList(std::exchange(list_, nullptr));
    }

    std::vector<HANDLE> handles_;
    std::unique_ptr<char[]> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// The server's ends are inheritable only while the server is made, so that no other process that
// the program starts can take them along.
class InheritableWhileLaunching {
public:
    explicit InheritableWhileLaunching(const std::vector<HANDLE>& handles)
    {
        for (HANDLE handle : handles) {
            if (!::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
                return;
            set_.push_back(handle);
        }
        complete_ = true;
    }
    InheritableWhileLaunching(const InheritableWhileLaunching&) = delete;
    InheritableWhileLaunching& operator=(const InheritableWhileLaunching&) = delete;
    ~InheritableWhileLaunching()
    {
        for (HANDLE handle : set_) {
            if (!::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0))
                reportSystemError("Cannot take back the server's pipe end", lastSystemError());
        }
    }

    // False when a handle could not be made inheritable; GetLastError() then says why.
    bool complete() const { return complete_; }

private:
    std::vector<HANDLE> set_;
    bool complete_ = false;
};

} // namespace

win32::TProcessCalls& win32::processCalls()
{
    static TProcessCalls calls;
    return calls;
}

ServerProcess ServerProcess::launch(const std::string& exePath, const std::string& workDir,
    const PipeEnd& standardInput, const PipeEnd& standardOutput, const PipeEnd& standardError,
    const std::string& arguments)
{
    // One handle may serve two streams; the list must name each one once.
    std::vector<HANDLE> handles{standardInput.get(), standardOutput.get(), standardError.get()};
    std::sort(handles.begin(), handles.end());
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());

    SystemHandle job = makeJob();
    if (!job)
        throw LaunchError(exePath, lastSystemError());
    HandleList handleList(handles);
    if (!handleList.get())
        throw LaunchError(exePath, lastSystemError());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = standardInput.get();
    startup.StartupInfo.hStdOutput = standardOutput.get();
    startup.StartupInfo.hStdError = standardError.get();
    startup.lpAttributeList = handleList.get();

    // The command line holds the path, quoted, and the operator's arguments as written; as the
    // application name the path is taken as it stands, without a search.
    const std::wstring application = win32::wideFromUtf8(exePath);
    std::wstring commandLine = win32::serverCommandLine(application, win32::wideFromUtf8(arguments));
    const std::wstring directory = win32::wideFromUtf8(workDir);

    PROCESS_INFORMATION created{};
    {
        InheritableWhileLaunching inheritable(handles);
        // Suspended until it is in the job, so that nothing it starts can escape it. At normal
        // priority: without the class named, a program run at idle or below-normal priority would
        // hand its own on to the server.
        if (!inheritable.complete()
            || !win32::processCalls().CreateProcess(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                directory.empty() ? nullptr : directory.c_str(), &startup.StartupInfo, &created)) {
            const int error = lastSystemError();
            throw LaunchError(exePath, error, error == ERROR_DIRECTORY && !workDir.empty() ? workDir : "");
        }
    }
    SystemHandle process(created.hProcess);
    const SystemHandle thread(created.hThread);
    if (!win32::processCalls().AssignProcessToJobObject(job.get(), process.get()) || ::ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        const int error = lastSystemError();
        if (!::TerminateProcess(process.get(), KilledExitCode))
            reportSystemError("Cannot end a server that could not be started", lastSystemError());
        throw LaunchError(exePath, error);
    }
    return ServerProcess(std::move(process), std::move(job), created.dwProcessId);
}

ServerProcess::ServerProcess(SystemHandle process, SystemHandle job, ProcessId id)
    : process_(std::move(process))
    , job_(std::move(job))
    , id_(id)
{
}

ServerProcess::ServerProcess(ServerProcess&& other) noexcept
    : process_(std::move(other.process_))
    , job_(std::move(other.job_))
    , id_(std::exchange(other.id_, 0))
{
}

ServerProcess::~ServerProcess()
{
    try {
        killAndReap();
    } catch (const StopError& error) {
        // The job kills what is left of it once its last handle, ours, closes.
        std::fprintf(stderr, "VelmorWrapper: %s\n", error.what());
    }
}

ProcessId ServerProcess::id() const
{
    return id_;
}

ProcessWatch ServerProcess::watch() const
{
    if (!process_)
        return {};
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, process_.get(), self, &copy, SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
            FALSE, 0)) {
        reportSystemError("Cannot watch the server for its end", lastSystemError());
        return {};
    }
    return ProcessWatch(SystemHandle(copy));
}

void ServerProcess::killAndReap()
{
    if (!process_)
        return;
    // Every process of the job at once; the server alone should the job refuse, the rest of the
    // job then going as its handle closes below.
    if (!win32::processCalls().TerminateJobObject(job_.get(), KilledExitCode)) {
        const int jobError = lastSystemError();
        if (!::TerminateProcess(process_.get(), KilledExitCode) && ::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0)
            throw StopError(jobError);
    }
    // No zombies on Windows: the process is gone once its last handle is closed.
    job_.reset();
    process_.reset();
    id_ = 0;
}

} // namespace platform
