#pragma once

#include "prefs/ConsoleFont.h"

#include <windows.h>

namespace win32app {

// The stored console font as a GDI font on a screen of `dpi` dots per inch: face and size in
// points and the four style members; the rest (script, pitch) comes from `base`, the font the
// view had before.
LOGFONTW LogFontFor(const prefs::TConsoleFontSettings& settings, const LOGFONTW& base, int dpi);

// What the settings keep of a GDI font: face, size in points (rounded), and its style, in which
// bold stands for any weight above normal.
prefs::TConsoleFontSettings SettingsFor(const LOGFONTW& font, int dpi);

// The console's design font: "Courier New", 10 points, no style, the ANSI character set.
LOGFONTW DesignConsoleFont(int dpi);

} // namespace win32app
