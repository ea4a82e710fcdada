#include "prefs/SettingsText.h"

#include "platform/AnsiText.h"
#include "prefs/IniText.h"

namespace prefs {

std::optional<std::string> WhyNotSettingsText(std::string_view bytes)
{
    // A UTF-16 file holds NUL bytes too; its own reason says more.
    if (StartsWithUtf16ByteOrderMark(bytes))
        return "UTF-16 text is not supported";
    if (bytes.find('\0') != std::string_view::npos)
        return "The file holds NUL bytes, so it is not a settings file";
    if (!platform::isAnsiText(bytes)) {
#ifdef _WIN32
        return "The file holds bytes that are no text in the ANSI code page, so it is not a settings file";
#else
        return "The file holds bytes that are not UTF-8 text, so it is not a settings file";
#endif
    }
    return std::nullopt;
}

} // namespace prefs
