#pragma once

#include <cstddef>

namespace app {

class TConsoleView;

// What assistive technology sees of the console view: a read-only, multi-line text with the caret
// at its end, read straight from the transcript store, so that no call costs more than a few
// lines' worth of work however long the transcript is. The view is reported enabled although
// its panel is disabled, since it is a text to read, not a control that is switched off.
//
// Installs the interface's factory; the view calls it once it exists.
void installConsoleViewAccessibility();

// Tells assistive technology that the text from byte `from` to the end was appended. A flood
// between two calls is told as its last part only: nobody listens to megabytes.
void announceAppended(TConsoleView& view, std::size_t from);
// Tells it that the whole text is about to go.
void announceClearing(TConsoleView& view);

} // namespace app
