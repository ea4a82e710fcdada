#include "console/ConsoleTail.h"

#include <algorithm>
#include <climits>

namespace console {
namespace {

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::size_t TailByteBudget(const TConsoleMetrics& metrics, double areaWidth, double areaHeight)
{
    const double narrowestChar = std::max(1.0, metrics.AverageCharWidth / 2);
    const double columns = areaWidth / narrowestChar + 1;
    const double rows = areaHeight / std::max(1.0, metrics.LineSpacing) + 2;
    // Twice the characters, so that text of two-byte characters fills the area too.
    const double bytes = 2 * columns * rows;
    return static_cast<std::size_t>(std::clamp(bytes, 4096.0, 8.0 * 1024 * 1024));
}

TConsoleTail LayOutTail(const TranscriptStore& store, std::size_t budget, double areaHeight,
    const std::function<double(std::size_t from, std::size_t to)>& layOutLine)
{
    TConsoleTail tail;
    tail.FirstByte = store.size();
    if (store.empty())
        return tail;

    std::size_t lineEnd = store.size();
    std::size_t lineStart = store.lastLineStart();
    for (bool lastLine = true;; lastLine = false) {
        if (!lastLine) {
            lineStart = store.lineStartBefore(lineEnd, budget);
            tail.BytesRead += lineEnd - (lineStart == TranscriptStore::npos ? lineEnd - budget : lineStart);
        }
        std::size_t from = lineStart;
        if (lineStart == TranscriptStore::npos) {
            from = lineEnd - budget;
        } else if (lineEnd - lineStart > budget) {
            // The growing last line: its tail starts in steps, so its wrapping stays put while it grows.
            const std::size_t step = budget / 2;
            from = lineStart + (lineEnd - lineStart - step) / step * step;
        }
        while (from < lineEnd && isUtf8Continuation(store.at(from)))
            ++from;

        tail.BytesRead += lineEnd - from;
        tail.Height += layOutLine(from, lineEnd);
        tail.FirstByte = from;

        const bool reachedTop = from != lineStart || lineStart == 0;
        if (reachedTop || tail.Height >= areaHeight || tail.BytesRead >= 4 * budget)
            break;
        lineEnd = store.previousLineEnd(lineStart);
    }
    return tail;
}

double TailTop(const TConsoleTail& tail, double areaTop, double areaHeight)
{
    return std::min(areaTop, areaTop + areaHeight - tail.Height);
}

TConsoleScrollBar ScrollBarFor(std::size_t transcriptSize, std::size_t bytesInView)
{
    std::size_t scale = 1;
    while (transcriptSize / scale > static_cast<std::size_t>(INT_MAX / 2))
        scale *= 2;
    return {static_cast<int>((transcriptSize - bytesInView) / scale),
        std::max(1, static_cast<int>(bytesInView / scale))};
}

} // namespace console
