#include "prefs/StorableValue.h"

#include "platform/AnsiText.h"
#include "prefs/IniText.h"
#include "prefs/SettingsText.h"

#include <optional>
#include <string>

namespace prefs {

bool IsStorableValue(std::string_view value)
{
    const std::optional<std::string> fileText = platform::exactAnsiFromUtf8(value);
    if (!fileText)
        return false;
    // Asked of the file format itself, so that the answer follows whatever its reading does.
    const TIniContent written{{"Section", {"Key=" + *fileText}}};
    const std::string text = FormatIniText(written);
    return !WhyNotSettingsText(text) && ParseIniText(text) == written;
}

} // namespace prefs
