#include "ProcessProbe.h"

#include "platform/win32/UniqueHandle.h"

#include <windows.h>
#include <tlhelp32.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace servertest {

using platform::win32::UniqueHandle;

namespace {

// NtQuerySystemInformation's list of every handle in the system, as ntdll gives it; the SDK
// headers do not declare it.
constexpr ULONG SystemExtendedHandleInformation = 64;
struct HandleEntry {
    void* object;
    ULONG_PTR processId;
    ULONG_PTR handleValue;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG handleAttributes;
    ULONG reserved;
};
struct HandleList {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};
using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

// Every living process with its parent's id.
std::map<ProcessId, ProcessId> processParents()
{
    std::map<ProcessId, ProcessId> parents;
    const UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return parents;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
    return parents;
}

// When the process began, or nothing when it cannot be asked.
std::optional<ULONGLONG> creationTime(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

} // namespace

ProcessId currentProcess()
{
    return ::GetCurrentProcessId();
}

std::set<int> openDescriptors()
{
    static const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::set<int> handles;
    for (ULONG size = 1 << 20;; size *= 2) {
        auto buffer = std::make_unique<char[]>(size);
        const LONG status = query(SystemExtendedHandleInformation, buffer.get(), size, nullptr);
        if (status == static_cast<LONG>(0xC0000004)) // STATUS_INFO_LENGTH_MISMATCH
            continue;
        // A set no real one equals, so that a comparison fails rather than passes.
        if (status != 0)
            return {-1};
        const auto* list = reinterpret_cast<const HandleList*>(buffer.get());
        for (ULONG_PTR i = 0; i < list->count; ++i) {
            if (list->entries[i].processId == ::GetCurrentProcessId())
                handles.insert(static_cast<int>(list->entries[i].handleValue));
        }
        return handles;
    }
}

std::set<ProcessId> childProcesses()
{
    // A process id is used again once its process has ended, so a process named as ours by a
    // parent id can be the child of an ended process that had our id (another test program's
    // server, say); only one that began after us is ours.
    const std::optional<ULONGLONG> ourStart = creationTime(::GetCurrentProcess());
    std::set<ProcessId> children;
    for (auto [pid, parent] : processParents()) {
        if (parent != ::GetCurrentProcessId())
            continue;
        const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        if (!process) {
            // Ended since the snapshot; any other refusal counts it as ours.
            if (::GetLastError() != ERROR_INVALID_PARAMETER)
                children.insert(pid);
            continue;
        }
        const std::optional<ULONGLONG> start = creationTime(process.get());
        if (!start || !ourStart || *start >= *ourStart)
            children.insert(pid);
    }
    return children;
}

bool processAlive(ProcessId pid)
{
    const UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    return process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool processGone(ProcessId pid)
{
    return !processAlive(pid);
}

std::vector<ProcessId> serverProcesses(ProcessId server)
{
    const auto parents = processParents();
    std::vector<ProcessId> members;
    for (auto [pid, parent] : parents) {
        // Up the line of parents, which may pass through ended ones, as far as they are known.
        ProcessId ancestor = pid;
        for (int depth = 0; depth < 16 && ancestor != server && ancestor != 0; ++depth) {
            auto up = parents.find(ancestor);
            ancestor = up == parents.end() ? 0 : up->second;
        }
        if (ancestor == server && processAlive(pid))
            members.push_back(pid);
    }
    return members;
}

} // namespace servertest
