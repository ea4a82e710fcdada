#pragma once

#include "console/TranscriptStore.h"

#include <cstddef>

namespace console {

// The console's text as assistive technology walks it: by character, word, line or the whole
// document. Positions are byte offsets into the transcript that start a character (or its end);
// every answer reads at most a few lines' worth of text, however long the transcript is.

enum class TTextUnit { Character, Word, Line, Document };

// A part of the text, [Start, End).
struct TTextSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
    bool Empty() const { return Start == End; }
    bool operator==(const TTextSpan&) const = default;
};

// The first character start at or after pos; the text's size at or past its end.
std::size_t CharacterStartFrom(const TranscriptStore& store, std::size_t pos);
// The start of the character before pos (pos > 0).
std::size_t PreviousCharacterStart(const TranscriptStore& store, std::size_t pos);

// The logical line that holds byte pos, its line break included (a CR LF is one break). At the end
// of the text that is the last line, or the empty line behind a final break. A line longer than
// 64 KiB is cut into pieces, the same way from wherever it is asked for.
TTextSpan LineAround(const TranscriptStore& store, std::size_t pos);

// The unit that holds byte pos. A word is a run of letters and digits (every character beyond
// ASCII counts as one), a run of punctuation or a line break, with the blanks that follow it; blanks
// at the start of a line are a word of their own. At the end of the text: the empty unit there (an
// empty text, or the line behind a final break), else the last unit; for Character, the empty span.
TTextSpan UnitAround(const TranscriptStore& store, TTextUnit unit, std::size_t pos);

// Moves pos over `count` unit boundaries (back when negative), stopping at the text's ends.
// Returns how many it passed, negative when moving back.
int MoveOverUnits(const TranscriptStore& store, std::size_t& pos, TTextUnit unit, int count);

// A range of the text as a screen reader's client moves it (the system's text-range rules).
// A range whose ends lie past the text (it was cleared since) is first brought back into it.
TTextSpan ClampedSpan(const TranscriptStore& store, TTextSpan span);
// Becomes the unit that holds its start.
TTextSpan ExpandedToUnit(const TranscriptStore& store, TTextSpan span, TTextUnit unit);
// An empty range moves its position by count units; any other moves its start to the start of
// its unit, then by count unit starts, and becomes that unit. Returns the units moved; a range that
// cannot move at all stays as it was.
int MoveSpan(const TranscriptStore& store, TTextSpan& span, TTextUnit unit, int count);
// Moves one end by count units; an end that passes the other takes it along.
int MoveSpanEnd(const TranscriptStore& store, TTextSpan& span, bool end, TTextUnit unit, int count);
// Sets one end to pos; an end that passes the other takes it along.
void SetSpanEnd(TTextSpan& span, bool end, std::size_t pos);

} // namespace console
