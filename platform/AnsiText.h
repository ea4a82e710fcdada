#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The 8-bit text that files shared with the system's other programs hold: the ANSI code page on
// Windows, UTF-8 elsewhere. The program's own strings are UTF-8; these convert at the file's edge.
// On POSIX both directions pass the bytes through as they are.

// The system's 8-bit text as UTF-8.
std::string utf8FromAnsi(std::string_view ansi);

// UTF-8 as the system's 8-bit text. A character that the 8-bit text cannot hold becomes the
// system's stand-in ("?").
std::string ansiFromUtf8(std::string_view utf8);

// UTF-8 as the system's 8-bit text, or nothing when a character has no form there.
std::optional<std::string> exactAnsiFromUtf8(std::string_view utf8);

// Whether bytes are text in the system's 8-bit encoding: valid UTF-8 on POSIX; on Windows, bytes
// that the ANSI code page maps to characters (in a single-byte code page nearly every byte does).
bool isAnsiText(std::string_view bytes);

} // namespace platform
