#pragma once

#include "console/TranscriptStore.h"

#include <cstddef>
#include <functional>

namespace console {

// The console shows only the end of its transcript: the last logical lines that fill its text
// area, each word-wrapped at the area's width by the toolkit that draws it. This finds which
// bytes those are, and bounds the work of a frame however long the lines or the transcript.

// The measures of the console's font that the walk needs, in the units the area is measured in.
struct TConsoleMetrics {
    double AverageCharWidth = 0;
    double LineSpacing = 0;
};

// How many bytes of one logical line are enough to fill a text area of this size: a longer line
// is laid out from a point in its tail.
std::size_t TailByteBudget(const TConsoleMetrics& metrics, double areaWidth, double areaHeight);

// The lines laid out for one frame.
struct TConsoleTail {
    // Their height together, wrapped.
    double Height = 0;
    // Where the first of them starts in the transcript; the transcript's size when it is empty.
    std::size_t FirstByte = 0;
    // How many bytes of the transcript the walk read, for tests and figures.
    std::size_t BytesRead = 0;
};

// Lays out the last lines of `store`, bottom up, until they fill areaHeight or a line starts at the
// top of the transcript. layOutLine(from, to) lays out the bytes [from, to) (a logical line without
// its break, or a tail of one that starts on a character) above those laid out before, and returns
// its wrapped height.
TConsoleTail LayOutTail(const TranscriptStore& store, std::size_t budget, double areaHeight,
    const std::function<double(std::size_t from, std::size_t to)>& layOutLine);

// Top of the first laid-out line: text starts at the top while it fits, and once it no longer
// fits its end sits at the bottom.
double TailTop(const TConsoleTail& tail, double areaTop, double areaHeight);

// A scroll bar that shows the share of the transcript in view, always at its end: its range is
// 0..Hidden, its value Hidden. Byte counts are scaled down to fit an int.
struct TConsoleScrollBar {
    int Hidden = 0;
    int PageStep = 1;
};
TConsoleScrollBar ScrollBarFor(std::size_t transcriptSize, std::size_t bytesInView);

} // namespace console
