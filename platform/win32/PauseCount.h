#pragma once

namespace platform::win32 {

// How many pauses over pipe readers (see TThread::Pause) have ended in this process so far: a
// test tells from it whether the pump woke up without anything to take.
unsigned long readerPausesEnded() noexcept;

} // namespace platform::win32
