#include "console/ConsoleTextUnits.h"

#include <algorithm>

namespace console {

namespace {

// Lines longer than this are read in pieces of up to twice the size (see LineAround).
constexpr std::size_t PieceBytes = 64 * 1024;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isBreak(char byte)
{
    return byte == '\n' || byte == '\r';
}

// A line piece may also end at a multiple of PieceBytes when no line break came in the PieceBytes
// before it: so only lines longer than that are cut, and the same way from any offset.
bool isPieceCut(const TranscriptStore& store, std::size_t pos)
{
    return pos >= PieceBytes && store.lastBreakIn(pos - PieceBytes, pos) == TranscriptStore::npos;
}

enum class CharacterKind { Blank, Letter, Punctuation, Break };

// Every byte of a character beyond ASCII is a letter's, so a word never ends inside one.
CharacterKind kindOf(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    if (isBreak(byte))
        return CharacterKind::Break;
    if (code >= 0x80 || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')
        || code == '_')
        return CharacterKind::Letter;
    if (code <= ' ' || code == 0x7F)
        return CharacterKind::Blank;
    return CharacterKind::Punctuation;
}

bool startsWord(const TranscriptStore& store, std::size_t lineStart, std::size_t pos)
{
    if (pos == lineStart)
        return true;
    const CharacterKind kind = kindOf(store.at(pos));
    return kind != CharacterKind::Blank && kind != kindOf(store.at(pos - 1));
}

TTextSpan wordAround(const TranscriptStore& store, std::size_t pos)
{
    const TTextSpan line = LineAround(store, pos);
    std::size_t start = pos;
    while (start > line.Start && !startsWord(store, line.Start, start))
        --start;
    std::size_t end = pos + 1;
    while (end < line.End && !startsWord(store, line.Start, end))
        ++end;
    return {start, end};
}

// Whether the text ends in an empty unit that a range can move to: the line behind a final break.
bool endsInEmptyUnit(const TranscriptStore& store, TTextUnit unit)
{
    return (unit == TTextUnit::Word || unit == TTextUnit::Line) && !store.empty()
        && isBreak(store.at(store.size() - 1));
}

} // namespace

std::size_t CharacterStartFrom(const TranscriptStore& store, std::size_t pos)
{
    pos = std::min(pos, store.size());
    while (pos < store.size() && isContinuation(store.at(pos)))
        ++pos;
    return pos;
}

std::size_t PreviousCharacterStart(const TranscriptStore& store, std::size_t pos)
{
    pos = std::min(pos, store.size());
    if (pos == 0)
        return 0;
    --pos;
    while (pos > 0 && isContinuation(store.at(pos)))
        --pos;
    return pos;
}

TTextSpan LineAround(const TranscriptStore& store, std::size_t pos)
{
    const std::size_t size = store.size();
    std::size_t at = std::min(pos, size);
    if (at == size && size > 0 && !isBreak(store.at(size - 1)))
        --at;
    // The LF of a CR LF belongs to the line that the CR ends.
    if (at > 0 && at < size && store.at(at) == '\n' && store.at(at - 1) == '\r')
        --at;

    const std::size_t cut = at / PieceBytes * PieceBytes;
    const std::size_t lastBreak = store.lastBreakIn(cut >= PieceBytes ? cut - PieceBytes : 0, at);
    std::size_t start = lastBreak != TranscriptStore::npos ? lastBreak + 1
        : cut == 0                                         ? 0
                                                           : CharacterStartFrom(store, cut);
    start = std::min(start, at);

    std::size_t end = size;
    for (std::size_t from = at, next = cut + PieceBytes; from < size; from = next, next += PieceBytes) {
        const std::size_t found = store.firstBreakIn(from, std::min(next, size));
        if (found != TranscriptStore::npos) {
            end = found + 1;
            if (store.at(found) == '\r' && end < size && store.at(end) == '\n')
                ++end;
            break;
        }
        if (next >= size)
            break;
        if (isPieceCut(store, next)) {
            end = CharacterStartFrom(store, next);
            break;
        }
    }
    return {start, end};
}

TTextSpan UnitAround(const TranscriptStore& store, TTextUnit unit, std::size_t pos)
{
    const std::size_t size = store.size();
    if (unit == TTextUnit::Document)
        return {0, size};
    if (pos >= size) {
        if (unit == TTextUnit::Character || size == 0 || endsInEmptyUnit(store, unit))
            return {size, size};
        pos = PreviousCharacterStart(store, size);
    }
    while (pos > 0 && isContinuation(store.at(pos)))
        --pos;
    switch (unit) {
    case TTextUnit::Character:
        return {pos, CharacterStartFrom(store, pos + 1)};
    case TTextUnit::Word:
        return wordAround(store, pos);
    case TTextUnit::Line:
    case TTextUnit::Document:
        break;
    }
    return LineAround(store, pos);
}

int MoveOverUnits(const TranscriptStore& store, std::size_t& pos, TTextUnit unit, int count)
{
    pos = CharacterStartFrom(store, pos);
    int moved = 0;
    for (; moved < count && pos < store.size(); ++moved)
        pos = UnitAround(store, unit, pos).End;
    for (; moved > count && pos > 0; --moved)
        pos = UnitAround(store, unit, PreviousCharacterStart(store, pos)).Start;
    return moved;
}

TTextSpan ClampedSpan(const TranscriptStore& store, TTextSpan span)
{
    span.End = CharacterStartFrom(store, span.End);
    span.Start = CharacterStartFrom(store, std::min(span.Start, span.End));
    return span;
}

TTextSpan ExpandedToUnit(const TranscriptStore& store, TTextSpan span, TTextUnit unit)
{
    return UnitAround(store, unit, ClampedSpan(store, span).Start);
}

int MoveSpan(const TranscriptStore& store, TTextSpan& span, TTextUnit unit, int count)
{
    span = ClampedSpan(store, span);
    if (span.Empty()) {
        std::size_t pos = span.Start;
        const int moved = MoveOverUnits(store, pos, unit, count);
        span = {pos, pos};
        return moved;
    }
    const std::size_t size = store.size();
    std::size_t pos = UnitAround(store, unit, span.Start).Start;
    int moved = 0;
    for (; moved < count && pos < size; ++moved) {
        const std::size_t next = UnitAround(store, unit, pos).End;
        // The end of the text starts no unit unless an empty line waits there.
        if (next == size && !endsInEmptyUnit(store, unit))
            break;
        pos = next;
    }
    for (; moved > count && pos > 0; --moved)
        pos = UnitAround(store, unit, PreviousCharacterStart(store, pos)).Start;
    if (moved != 0)
        span = UnitAround(store, unit, pos);
    return moved;
}

int MoveSpanEnd(const TranscriptStore& store, TTextSpan& span, bool end, TTextUnit unit, int count)
{
    span = ClampedSpan(store, span);
    std::size_t pos = end ? span.End : span.Start;
    const int moved = MoveOverUnits(store, pos, unit, count);
    SetSpanEnd(span, end, pos);
    return moved;
}

void SetSpanEnd(TTextSpan& span, bool end, std::size_t pos)
{
    if (end) {
        span.End = pos;
        span.Start = std::min(span.Start, pos);
    } else {
        span.Start = pos;
        span.End = std::max(span.End, pos);
    }
}

} // namespace console
