#include "prefs/AtomicFileWriter.h"

#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"
#include "prefs/FileErrorText.h"
#include "prefs/TempFiles.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace prefs {

namespace {

using platform::win32::UniqueHandle;
using platform::win32::wideFromUtf8;

// A failed system call inside one write; turned into the operator's error text at the top.
struct TSystemFailure {
    DWORD Error;
};

[[noreturn]] void Fail(DWORD error)
{
    throw TSystemFailure{error};
}

[[noreturn]] void FailWithLastError()
{
    Fail(::GetLastError());
}

std::string ErrorText(DWORD error)
{
    return platform::systemErrorText(static_cast<int>(error));
}

struct TTempFile {
    std::string Path;
    std::wstring WidePath;
    UniqueHandle File;
};

struct TFolderAndName {
    std::string Folder;  // with its closing separator, or empty for the current folder
    std::string Name;
};

TFolderAndName SplitPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    if (separator == std::string::npos)
        return {{}, path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

void WriteAll(TFileCalls& calls, void* file, std::string_view bytes)
{
    constexpr std::size_t kMaxChunk = 1 << 30;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto count = static_cast<std::uint32_t>(std::min(bytes.size() - done, kMaxChunk));
        std::uint32_t written = 0;
        if (!calls.Write(file, bytes.data() + done, count, done, written))
            FailWithLastError();
        if (written == 0)
            Fail(ERROR_WRITE_FAULT);
        done += written;
    }
}

void CloseChecked(UniqueHandle& file)
{
    if (!::CloseHandle(file.release()))
        FailWithLastError();
}

// The attributes of the file at target that the write may replace, or nothing when there is no
// file. A read-only file, one that this process may not write and a folder in the file's place
// are refused: replacing needs only the folder's permission, and such a file is left as the
// operator made it. The read-only attribute is looked at besides the open, which not every
// system refuses on such a file (Wine run as root does not).
std::optional<DWORD> AttributesOfReplaceableFile(const std::wstring& target, TFileCalls& calls)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return std::nullopt;
        Fail(error);
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        Fail(ERROR_ACCESS_DENIED);
    const UniqueHandle probe(calls.Open(target.c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING));
    if (!probe)
        FailWithLastError();
    return attributes;
}

// The replacement keeps the attributes the operator gave the file it replaces (hidden, say).
void KeepAttributesOf(const std::optional<DWORD>& target, void* tempFile)
{
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (!target || !(*target & kKept))
        return;
    FILE_BASIC_INFO info{};  // times left at zero stay as they are
    info.FileAttributes = *target & kKept;
    if (!::SetFileInformationByHandle(tempFile, FileBasicInfo, &info, sizeof info))
        FailWithLastError();
}

// Creates a new file beside target; returns nothing and sets error when it cannot. The file
// shares nothing, so the leftover sweep of another copy of the program cannot take it away.
std::optional<TTempFile> CreateTempBeside(const TFolderAndName& target, TFileCalls& calls, DWORD& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = target.Folder + TempFileName(target.Name);
        std::wstring widePath = wideFromUtf8(path);
        UniqueHandle file(calls.Open(widePath.c_str(), GENERIC_WRITE, 0, CREATE_NEW));
        if (file)
            return TTempFile{std::move(path), std::move(widePath), std::move(file)};
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return std::nullopt;
    }
    error = ERROR_FILE_EXISTS;
    return std::nullopt;
}

void WriteThroughTemp(TTempFile& temp, const std::wstring& target, const std::optional<DWORD>& targetAttributes,
    std::string_view bytes, TFileCalls& calls)
{
    WriteAll(calls, temp.File.get(), bytes);
    KeepAttributesOf(targetAttributes, temp.File.get());
    if (!calls.Flush(temp.File.get()))
        FailWithLastError();
    // ReplaceFileW does not take a replacement that is still open, so from here to the
    // replacement another copy's sweep could take the file; the write then fails and is tried
    // again at the next one.
    CloseChecked(temp.File);
    if (targetAttributes) {
        // Keeps the old file's security and creation time as well.
        if (calls.Replace(target.c_str(), temp.WidePath.c_str()))
            return;
        if (::GetLastError() != ERROR_FILE_NOT_FOUND)
            FailWithLastError();
        // The old file went away meanwhile: there is nothing left to replace.
    }
    if (!calls.Move(temp.WidePath.c_str(), target.c_str()))
        FailWithLastError();
}

void ReplaceContent(TFileCalls& calls, void* file, std::string_view bytes)
{
    WriteAll(calls, file, bytes);
    if (!calls.SetEnd(file, bytes.size()) || !calls.Flush(file))
        FailWithLastError();
}

// The fallback for a folder that takes no new files. Returns false when target does not exist.
bool RewriteInPlace(const std::string& path, const std::wstring& target, std::string_view bytes, TFileCalls& calls)
{
    // Nobody else opens the file while its old bytes are away.
    UniqueHandle file(calls.Open(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING));
    if (!file) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return false;
        FailWithLastError();
    }
    std::string old;
    if (!ReadToEnd(calls, file.get(), old))
        FailWithLastError();
    try {
        ReplaceContent(calls, file.get(), bytes);
    } catch (const TSystemFailure& failure) {
        try {
            ReplaceContent(calls, file.get(), old);
        } catch (const TSystemFailure& restoreFailure) {
            throw std::runtime_error(OldContentNotRestoredText(path, ErrorText(failure.Error), ErrorText(restoreFailure.Error)));
        }
        throw;
    }
    CloseChecked(file);
    return true;
}

} // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileCalls& calls)
{
    try {
        const std::wstring target = wideFromUtf8(path);
        const std::optional<DWORD> targetAttributes = AttributesOfReplaceableFile(target, calls);
        const TFolderAndName beside = SplitPath(path);
        DWORD createError = 0;
        std::optional<TTempFile> temp = CreateTempBeside(beside, calls, createError);
        if (!temp) {
            if (createError == ERROR_ACCESS_DENIED && targetAttributes && RewriteInPlace(path, target, bytes, calls))
                return;
            Fail(createError);
        }
        try {
            WriteThroughTemp(*temp, target, targetAttributes, bytes, calls);
        } catch (const TSystemFailure& failure) {
            temp->File.reset();
            if (!::DeleteFileW(temp->WidePath.c_str()))
                throw std::runtime_error(
                    TempFileNotRemovedText(path, ErrorText(failure.Error), temp->Path, ErrorText(::GetLastError())));
            throw;
        }
        RemoveLeftoverTempFiles(beside.Folder, beside.Name);
    } catch (const TSystemFailure& failure) {
        throw std::runtime_error(CannotCreateFileText(path, ErrorText(failure.Error)));
    }
}

} // namespace prefs
