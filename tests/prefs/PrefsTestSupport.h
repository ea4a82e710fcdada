#pragma once

#include "prefs/FileCalls.h"
#include "prefs/SettingsFile.h"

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

// File calls that fail on request, to reach the error paths of reading and writing. Each call
// that fails sets the system's error number (errno, or the thread's last error on Windows).
class TFaultyCalls : public TFileCalls {
public:
    // Named for what the call does, whatever the system calls it; Rename is the step in which
    // the new file takes the old one's place (rename; ReplaceFileW or MoveFileExW).
    enum class TCall { OpenNew, OpenExisting, Read, Write, SetEnd, Flush, Rename };

    // The call fails with error from its nth use on (1 = the first use), times times in a row
    // or for good.
    void FailFrom(TCall call, int error, int nth = 1, int times = kForGood);
    static constexpr int kForGood = -1;
    void Heal() { faults_.clear(); }
    // Each write puts down at most this many bytes, so that a later failure leaves a partial file.
    std::size_t MaxWriteChunk = static_cast<std::size_t>(-1);
    // Runs just before the new file takes the old one's place; lets a test end the process there.
    std::function<void()> BeforeRename;

#ifdef _WIN32
    void* Open(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition) override;
    bool Read(void* file, void* buffer, std::uint32_t count, std::uint32_t& done) override;
    bool Write(void* file, const void* buffer, std::uint32_t count, std::uint64_t offset, std::uint32_t& done) override;
    bool SetEnd(void* file, std::uint64_t length) override;
    bool Flush(void* file) override;
    bool Replace(const wchar_t* replaced, const wchar_t* replacement) override;
    bool Move(const wchar_t* from, const wchar_t* to) override;
#else
    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override;
    int FTruncate(int fd, off_t length) override;
    int FSync(int fd) override;
    int Rename(const char* from, const char* to) override;
#endif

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

// Error numbers of the system for the failures tests cause or inject: errno values on POSIX,
// Win32 error codes on Windows.
struct TSystemErrors {
    int AccessDenied;
    int ReadOnlyMedium;
    int DiskFull;
    int DeviceError;
    int OtherDevice;
    int DirectoryInTheWay;  // a write to a path where a folder stands
    int FileInThePath;      // a write to a path that goes through a plain file
};
extern const TSystemErrors kErrors;

// The text of the error that UpdateFile raises, or "no error".
std::string UpdateError(TSettingsFile& settings);

} // namespace prefs::test
