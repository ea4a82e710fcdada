#pragma once

#include <cstddef>
#include <string>

namespace window {

// The server output of one run that memory running short kept out of the console, and the line
// that tells the operator: "(Not enough memory: N bytes of output dropped.)". The line is shown
// once a run, in the gap itself: before the first text that gets through after a drop, N being
// every byte dropped until then. Bytes dropped after it are counted but not told again, so that a
// long shortage cannot fill the console with such lines.
class TDroppedOutput {
public:
    void Dropped(std::size_t bytes) noexcept;
    // Whether the line is to go before the next text.
    bool NoticeDue() const { return Bytes != 0 && !Shown; }
    // The line with its line end; throws std::bad_alloc like any text.
    std::string Notice() const;
    void NoticeShown() { Shown = true; }
    // A new run: nothing dropped, nothing told.
    void Reset();

private:
    // Every byte dropped in this run.
    std::size_t Bytes = 0;
    bool Shown = false;
};

} // namespace window
