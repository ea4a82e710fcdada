// The priority the server runs at, whatever the program's own.
#include "ServerTestSupport.h"

#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

using namespace servertest;

constexpr DWORD PriorityClasses = IDLE_PRIORITY_CLASS | BELOW_NORMAL_PRIORITY_CLASS | NORMAL_PRIORITY_CLASS
    | ABOVE_NORMAL_PRIORITY_CLASS | HIGH_PRIORITY_CLASS | REALTIME_PRIORITY_CLASS;

// Records the creation flags of this program's CreateProcessW calls: its import of the call is
// pointed at a recorder for as long as the watch lives. Windows hands an idle or below-normal
// class on to a process created without one, and Wine does not, so the flags asked for are what
// shows the difference here.
class CreationFlagsWatch {
public:
    CreationFlagsWatch() : Slot(importSlot("CreateProcessW"))
    {
        if (Slot)
            Original = exchange(reinterpret_cast<void*>(&recordingCreateProcess));
    }
    ~CreationFlagsWatch()
    {
        if (Slot)
            exchange(Original);
    }
    CreationFlagsWatch(const CreationFlagsWatch&) = delete;
    CreationFlagsWatch& operator=(const CreationFlagsWatch&) = delete;

    bool watching() const { return Slot != nullptr; }
    static inline DWORD LastFlags = 0;

private:
    using CreateProcessCall = BOOL(WINAPI*)(LPCWSTR, LPWSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
        LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);

    static BOOL WINAPI recordingCreateProcess(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES process,
        LPSECURITY_ATTRIBUTES thread, BOOL inherit, DWORD flags, LPVOID environment, LPCWSTR directory,
        LPSTARTUPINFOW startup, LPPROCESS_INFORMATION created)
    {
        LastFlags = flags;
        return reinterpret_cast<CreateProcessCall>(Original)(
            application, commandLine, process, thread, inherit, flags, environment, directory, startup, created);
    }

    // The slot of this executable's import table that holds the named function of kernel32.
    static void** importSlot(const char* function)
    {
        auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             module->Name; ++module) {
            if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "kernel32.dll") != 0)
                continue;
            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) == 0)
                    return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
        return nullptr;
    }

    void* exchange(void* function)
    {
        DWORD protection = 0;
        if (!::VirtualProtect(Slot, sizeof *Slot, PAGE_READWRITE, &protection))
            return *Slot;
        void* previous = *Slot;
        *Slot = function;
        ::VirtualProtect(Slot, sizeof *Slot, protection, &protection);
        return previous;
    }

    void** Slot;
    static inline void* Original = nullptr;
};

TEST(ServerPriority, IsNormalWhateverTheProgramsOwn)
{
    struct ProgramPriority {
        const DWORD own = ::GetPriorityClass(::GetCurrentProcess());
        ~ProgramPriority() { ::SetPriorityClass(::GetCurrentProcess(), own); }
    } programPriority;
    ASSERT_NE(programPriority.own, 0u);
    CreationFlagsWatch watch;
    ASSERT_TRUE(watch.watching());
    for (const DWORD programClass : {IDLE_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS}) {
        ASSERT_TRUE(::SetPriorityClass(::GetCurrentProcess(), programClass));
        CreationFlagsWatch::LastFlags = 0;
        ServerRun run("");
        const ProcessId pid = startAndFindServer(run);
        EXPECT_EQ(CreationFlagsWatch::LastFlags & PriorityClasses, static_cast<DWORD>(NORMAL_PRIORITY_CLASS))
            << "the class asked for, the program's being " << programClass;
        const platform::win32::UniqueHandle server(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        ASSERT_TRUE(server) << platform::systemErrorText(platform::lastSystemError());
        EXPECT_EQ(::GetPriorityClass(server.get()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS)) << programClass;
    }
}

} // namespace
