#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The program keeps text as UTF-8; the wide-character Win32 calls take and give UTF-16.
// Invalid input comes out with U+FFFD in place of what cannot be converted.
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

// A text's size as the int that the conversion calls take; throws std::length_error beyond INT_MAX.
int checkedLength(std::size_t size);

} // namespace platform::win32
