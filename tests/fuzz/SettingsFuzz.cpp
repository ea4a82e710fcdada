// Feeds arbitrary bytes to the settings-file reader, the style-text reader and the whole-number
// reader. Whatever reads must write in a form that reads back to the same content and writes the
// same bytes again. A settings file that the store takes must be written as one it takes again.
#include "prefs/FontStyle.h"
#include "prefs/IniText.h"
#include "prefs/SettingsText.h"
#include "prefs/WholeNumber.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "round trip broken: %s\n", what);
        std::abort();
    }
}

void CheckSettingsFile(std::string_view bytes)
{
    if (prefs::WhyNotSettingsText(bytes))
        return;  // the store leaves such a file unread
    const prefs::TIniContent content = prefs::ParseIniText(bytes);
    const std::string written = prefs::FormatIniText(content);
    const prefs::TIniContent reread = prefs::ParseIniText(written);
    Require(reread == content, "settings file content changed after write and read");
    Require(prefs::FormatIniText(reread) == written, "settings file bytes changed on the second write");
    Require(!prefs::WhyNotSettingsText(written), "settings file written in a form the store refuses");
}

void CheckStyleText(std::string_view text)
{
    prefs::TFontStyles styles;
    try {
        styles = prefs::ParseFontStyles(text);
    } catch (const std::runtime_error&) {
        return;  // an unreadable style text is a normal outcome
    }
    const std::string written = prefs::FormatFontStyles(styles);
    Require(prefs::ParseFontStyles(written) == styles, "style set changed after write and read");
    Require(prefs::FormatFontStyles(prefs::ParseFontStyles(written)) == written, "style text changed");
}

void CheckWholeNumber(std::string_view text)
{
    const auto value = prefs::ParseWholeNumber(text);
    if (!value)
        return;
    const std::string written = prefs::FormatWholeNumber(*value);
    Require(prefs::ParseWholeNumber(written) == value, "whole number changed after write and read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckSettingsFile(bytes);
    CheckStyleText(bytes);
    CheckWholeNumber(bytes);
    return 0;
}
