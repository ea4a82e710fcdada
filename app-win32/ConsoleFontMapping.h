#pragma once

#include "prefs/ConsoleFont.h"

#include <windows.h>

#include <vector>

namespace win32app {

// The character sets in which `face` is installed, in the system's order; none for a missing face.
std::vector<BYTE> InstalledCharSets(const wchar_t* face);

// The stored console font as a GDI font on a screen of `dpi` dots per inch: face and size in
// points and the four style members; the script comes from `base`, the font the view had before.
// An installed face is asked for by its name alone (in one of its own scripts, if `base`'s is not
// among them); for a missing one the system picks a fixed-pitch face.
LOGFONTW LogFontFor(const prefs::TConsoleFontSettings& settings, const LOGFONTW& base, int dpi);

// What the settings keep of a GDI font: face, size in points (rounded), and its style, in which
// bold stands for any weight above normal.
prefs::TConsoleFontSettings SettingsFor(const LOGFONTW& font, int dpi);

// `font`, made for a screen of `fromDpi`, at the same size in points on one of `toDpi`.
LOGFONTW FontAtDpi(const LOGFONTW& font, int fromDpi, int toDpi);

// The console's design font: "Courier New", 10 points, no style, the ANSI character set.
LOGFONTW DesignConsoleFont(int dpi);

} // namespace win32app
