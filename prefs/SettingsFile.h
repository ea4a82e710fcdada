#pragma once

#include "prefs/FileCalls.h"
#include "prefs/IniText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prefs {

// The settings file, held whole in memory. Reads and writes touch memory only; UpdateFile
// writes the whole content to disk. Section and key names match without regard to ASCII
// letter case, and where a name occurs twice the last one counts.
// Values are UTF-8 here and the system's 8-bit text in the file (platform/AnsiText.h): the file
// is the same bytes on every system for ASCII, and on Windows holds the ANSI code page as the
// system's other programs write it. Values are converted as they are read and written; names
// are the program's ASCII and pass as they are. Everything else in the file is kept byte for byte.
class TSettingsFile {
public:
    // Reads the file when it exists; otherwise the settings start empty. A file that exists but
    // cannot be read, or is plainly no settings file (larger than 1 MiB, UTF-16, NUL bytes, bytes
    // that are no text in the file's encoding), also gives empty settings: OpenError() then tells
    // why, and UpdateFile() refuses to replace that file.
    explicit TSettingsFile(std::string fileName, TFileCalls& calls = TFileCalls::System());

    TSettingsFile(const TSettingsFile&) = delete;
    TSettingsFile& operator=(const TSettingsFile&) = delete;

    // The entry's value; defaultValue when the section or the key is absent. A present entry
    // with an empty value gives the empty text.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // The entry's value as a whole number; defaultValue when it is absent or does not convert.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // Replaces the entry's line in place, or appends it to the section; a missing section is
    // appended after all others. The key is stored as given. A character that the file's text
    // cannot hold is stored as the system's stand-in (see IsStorableValue).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Writes the value in plain decimal.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    // Removes every entry with that key from the section; the section stays, even when empty.
    void DeleteKey(std::string_view section, std::string_view key);

    // Writes the whole content to the file, making the missing folders on its way. On failure
    // throws std::runtime_error with the text Cannot create file "<path>". <reason> and leaves
    // both the file and memory as they were.
    void UpdateFile();

    // Why an existing file could not be read at open: Cannot open file "<path>". <reason>
    const std::optional<std::string>& OpenError() const noexcept { return openError_; }

private:
    // The file found at open is not taken: the settings start empty and that file stays.
    void LeaveUnread(std::string reason);
    const TIniSection* FindSection(std::string_view name) const;
    TIniSection* FindSection(std::string_view name);

    std::string fileName_;
    TFileCalls& calls_;
    TIniContent content_;
    std::optional<std::string> openError_;
    // Why the file found at open could not be read; while it is set, that file is never replaced.
    std::optional<std::string> unreadableReason_;
};

} // namespace prefs
