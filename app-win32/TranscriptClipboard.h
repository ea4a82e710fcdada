#pragma once

#include "console/TranscriptStore.h"

#include <windows.h>

namespace win32app {

// Puts the whole transcript on the clipboard as Unicode text (the system offers it as ANSI text
// too). Throws std::runtime_error "Cannot open clipboard" when another program holds it, and
// std::bad_alloc when the system gives no memory for the text; the clipboard is left as it was.
void CopyToClipboard(HWND owner, const console::TranscriptStore& transcript);

} // namespace win32app
