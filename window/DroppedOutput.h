#pragma once

#include <cstddef>
#include <string>

namespace window {

// The server output of one run that memory running short kept out of the console, and the line
// that tells the operator: "(Not enough memory: N bytes of output dropped.)". The line is shown
// in the first gap itself, before the first text that gets through after a drop, N being every
// byte dropped until then. Bytes dropped after it are not told gap by gap, so that a long
// shortage cannot fill the console with such lines: the line comes once more as the run ends,
// with the run's total, when that has grown since.
class TDroppedOutput {
public:
    void Dropped(std::size_t bytes) noexcept;
    // Whether the line is to go before the next text: the first gap's.
    bool NoticeDue() const { return Bytes != 0 && Told == 0; }
    // Whether the run's end is to tell a total that the console has not seen yet.
    bool TotalDue() const { return Bytes != Told; }
    // The line with the bytes dropped so far and its line end; throws std::bad_alloc like any text.
    std::string Notice() const;
    void NoticeShown() { Told = Bytes; }
    // A new run: nothing dropped, nothing told.
    void Reset();

private:
    // Every byte dropped in this run, and as many as the console has been told of.
    std::size_t Bytes = 0;
    std::size_t Told = 0;
};

} // namespace window
