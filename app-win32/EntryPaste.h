#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

namespace win32app {

// How long the single-line edit control `edit` would be after pasting the clipboard's text over
// its selection, as the control pastes: the text up to its first line break. Nothing when the
// clipboard holds no text or cannot be read now (the paste then finds nothing either).
std::optional<std::size_t> EntryLengthAfterPaste(HWND edit);

} // namespace win32app
