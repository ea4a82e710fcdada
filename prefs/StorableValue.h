#pragma once

#include <string_view>

namespace prefs {

// Whether a value written into the settings file reads back as itself. It does not when it holds
// a line break, or begins or ends with a blank or a control character, which the reading trims,
// or when it holds a character that the file's text cannot hold (on Windows, one outside the
// ANSI code page), or bytes that would make the file no settings text (a NUL byte, bytes that
// are no UTF-8).
bool IsStorableValue(std::string_view value);

} // namespace prefs
