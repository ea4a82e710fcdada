#include "prefs/SettingsFile.h"

#include "platform/AnsiText.h"
#include "platform/SystemError.h"
#include "prefs/AsciiText.h"
#include "prefs/AtomicFileWriter.h"
#include "prefs/FileErrorText.h"
#include "prefs/FileReader.h"
#include "prefs/SettingsPath.h"
#include "prefs/SettingsText.h"
#include "prefs/WholeNumber.h"

#include <stdexcept>
#include <utility>

namespace prefs {

namespace {

std::string_view EntryKey(std::string_view line, std::size_t equals) noexcept
{
    return line.substr(0, equals);
}

// The index of the last entry with that key, or nothing. Bare lines are never found.
std::optional<std::size_t> FindEntry(const TIniSection& section, std::string_view key) noexcept
{
    for (std::size_t i = section.Lines.size(); i-- > 0;) {
        const std::string_view line = section.Lines[i];
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && EqualsIgnoringAsciiCase(EntryKey(line, equals), key))
            return i;
    }
    return std::nullopt;
}

std::string EntryLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

} // namespace

TSettingsFile::TSettingsFile(std::string fileName, TFileCalls& calls)
    : fileName_(std::move(fileName))
    , calls_(calls)
{
    TFileReadResult file = ReadWholeFile(fileName_, kMaxSettingsFileSize, calls_);
    switch (file.Outcome) {
    case TFileReadResult::TOutcome::Missing:
        break;
    case TFileReadResult::TOutcome::Read:
        if (std::optional<std::string> why = WhyNotSettingsText(file.Bytes))
            LeaveUnread(std::move(*why));
        else
            content_ = ParseIniText(file.Bytes);
        break;
    case TFileReadResult::TOutcome::TooLarge:
        LeaveUnread(std::string(kTooLargeReason));
        break;
    case TFileReadResult::TOutcome::Unreadable:
        LeaveUnread(std::move(file.Reason));
        break;
    }
}

void TSettingsFile::LeaveUnread(std::string reason)
{
    openError_ = CannotOpenFileText(fileName_, reason);
    unreadableReason_ = std::move(reason);
}

const TIniSection* TSettingsFile::FindSection(std::string_view name) const
{
    for (auto it = content_.rbegin(); it != content_.rend(); ++it) {
        if (EqualsIgnoringAsciiCase(it->Name, name))
            return &*it;
    }
    return nullptr;
}

TIniSection* TSettingsFile::FindSection(std::string_view name)
{
    return const_cast<TIniSection*>(std::as_const(*this).FindSection(name));
}

std::string TSettingsFile::ReadString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const TIniSection* found = FindSection(section);
    if (!found)
        return std::string(defaultValue);
    const auto entry = FindEntry(*found, key);
    if (!entry)
        return std::string(defaultValue);
    const std::string_view line = found->Lines[*entry];
    return platform::utf8FromAnsi(line.substr(line.find('=') + 1));
}

std::int32_t TSettingsFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    return ParseWholeNumber(ReadString(section, key, {})).value_or(defaultValue);
}

void TSettingsFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    TIniSection* found = FindSection(section);
    if (!found) {
        content_.push_back({std::string(section), {}});
        found = &content_.back();
    }
    std::string line = EntryLine(key, platform::ansiFromUtf8(value));
    if (const auto entry = FindEntry(*found, key))
        found->Lines[*entry] = std::move(line);
    else
        found->Lines.push_back(std::move(line));
}

void TSettingsFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, FormatWholeNumber(value));
}

void TSettingsFile::DeleteKey(std::string_view section, std::string_view key)
{
    if (TIniSection* found = FindSection(section)) {
        while (const auto entry = FindEntry(*found, key))
            found->Lines.erase(found->Lines.begin() + static_cast<std::ptrdiff_t>(*entry));
    }
}

void TSettingsFile::UpdateFile()
{
    if (unreadableReason_) {
        int error = 0;
        if (SomethingAt(fileName_, error)) {
            throw std::runtime_error(CannotCreateFileText(fileName_,
                "The existing file could not be read (" + *unreadableReason_ + "), so it is left as it is"));
        }
        if (error != 0)
            throw std::runtime_error(CannotCreateFileText(fileName_, platform::systemErrorText(error)));
        // The unreadable file is gone, so nothing of the operator's can be lost any more.
        unreadableReason_.reset();
    }
    const std::string text = FormatIniText(content_);
    // The next start would refuse a larger file: it is never written. Line ends that the file
    // held as LF alone come back as CR LF, so a file read near the limit can grow past it.
    if (text.size() > kMaxSettingsFileSize)
        throw std::runtime_error(CannotCreateFileText(fileName_, "The settings would make a file larger than 1 MiB"));
    // A settings file in the user's folder may be the first thing there.
    CreateFoldersFor(fileName_);
    ReplaceFileAtomically(fileName_, text, calls_);
}

} // namespace prefs
