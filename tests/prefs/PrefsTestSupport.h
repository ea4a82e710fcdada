#pragma once

#include "prefs/FileCalls.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace prefs::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names in the folder, sorted; shows stray temporary files.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

struct TChildResult {
    int ExitCode = -1;   // -1 when the child did not exit normally
    std::string Output;  // what the body returned, passed back through a pipe
};

// Runs body in a forked child, so that it may drop privileges, lower resource limits or die
// without touching the test process.
TChildResult RunInChild(const std::function<std::string()>& body);

// Gives up root in a child so that permission bits apply; does nothing for other users.
void DropRootPrivileges();

// Hands path to the user DropRootPrivileges becomes, so that it is that user's own; does nothing
// for other users.
void GiveToUnprivilegedUser(const std::filesystem::path& path);

// File calls that fail on request, to reach the error paths of reading and writing.
class TFaultyCalls : public TFileCalls {
public:
    enum class TCall { OpenNew, OpenExisting, Read, PWrite, FTruncate, FSync, Rename };

    // The call fails with error from its nth use on (1 = the first use), times times in a row
    // or for good.
    void FailFrom(TCall call, int error, int nth = 1, int times = kForGood);
    static constexpr int kForGood = -1;
    void Heal() { faults_.clear(); }
    // Each write puts down at most this many bytes, so that a later failure leaves a partial file.
    std::size_t MaxWriteChunk = static_cast<std::size_t>(-1);
    // Runs just before a rename; lets a test end the process there.
    std::function<void()> BeforeRename;

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override;
    int FTruncate(int fd, off_t length) override;
    int FSync(int fd) override;
    int Rename(const char* from, const char* to) override;

private:
    struct TFault {
        int Error;
        int Nth;
        int Times;
    };
    // Counts the use and returns the error to inject, 0 for none.
    int Injected(TCall call);

    std::map<TCall, TFault> faults_;
    std::map<TCall, int> uses_;
};

} // namespace prefs::test
