#include "prefs/FileErrorText.h"

namespace prefs {

namespace {

std::string FileErrorText(std::string_view what, const std::string& path, std::string_view reason)
{
    std::string text(what);
    text += " \"";
    text += path;
    text += "\". ";
    text += reason;
    return text;
}

} // namespace

std::string CannotCreateFileText(const std::string& path, std::string_view reason)
{
    return FileErrorText("Cannot create file", path, reason);
}

std::string OldContentNotRestoredText(const std::string& path, std::string_view reason, std::string_view restoreReason)
{
    return CannotCreateFileText(path, reason) + "; its old content could not be put back: " + std::string(restoreReason);
}

std::string TempFileNotRemovedText(
    const std::string& path, std::string_view reason, const std::string& tempPath, std::string_view removeReason)
{
    return CannotCreateFileText(path, reason) + "; the temporary file \"" + tempPath
        + "\" could not be removed: " + std::string(removeReason);
}

std::string CannotOpenFileText(const std::string& path, std::string_view reason)
{
    return FileErrorText("Cannot open file", path, reason);
}

} // namespace prefs
