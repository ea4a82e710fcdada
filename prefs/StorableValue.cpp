#include "prefs/StorableValue.h"

#include "prefs/IniText.h"

#include <string>

namespace prefs {

bool IsStorableValue(std::string_view value)
{
    // Asked of the file format itself, so that the answer follows whatever its reading does.
    const TIniContent written{{"Section", {"Key=" + std::string(value)}}};
    return ParseIniText(FormatIniText(written)) == written;
}

} // namespace prefs
