#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prefs {

// The system calls through which the settings file is read and written. The default forwards
// to Win32; tests derive from it to make one call fail and so reach every error path.
// Each call returns what its Win32 namesake returns and leaves GetLastError() set on failure.
// A handle is a HANDLE and a 32-bit size a DWORD, so that this header needs no <windows.h>.
class TFileCalls {
public:
    virtual ~TFileCalls() = default;

    // CreateFileW with no security attributes, normal file attributes and no template.
    virtual void* Open(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition);
    // ReadFile at the file's position.
    virtual bool Read(void* file, void* buffer, std::uint32_t count, std::uint32_t& done);
    // WriteFile at offset.
    virtual bool Write(void* file, const void* buffer, std::uint32_t count, std::uint64_t offset, std::uint32_t& done);
    // SetFilePointerEx to length, then SetEndOfFile.
    virtual bool SetEnd(void* file, std::uint64_t length);
    // FlushFileBuffers.
    virtual bool Flush(void* file);
    // ReplaceFileW without a backup file.
    virtual bool Replace(const wchar_t* replaced, const wchar_t* replacement);
    // MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
    virtual bool Move(const wchar_t* from, const wchar_t* to);

    // The plain Win32 calls, shared by every store that is given no calls of its own.
    static TFileCalls& System();
};

// Reads file from its position to its end, appending to bytes, or until bytes holds more than
// maxSize bytes. False, with GetLastError() set, when a read fails.
bool ReadToEnd(TFileCalls& calls, void* file, std::string& bytes, std::size_t maxSize = std::string::npos);

} // namespace prefs
