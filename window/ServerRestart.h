#pragma once

#include <chrono>

namespace window {

// Whether a server that ended by itself is started again: always after a wait, unless it keeps
// ending soon after its start, which a restart would only repeat.
class TServerRestart {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds Delay{10};
    // A run shorter than this counts towards giving up; a longer one clears the count.
    static constexpr std::chrono::seconds ShortRun{60};
    static constexpr int ShortRunsBeforeGivingUp = 3;

    enum class TDecision { Restart, GiveUp };

    // The operator's own start: what went before no longer counts.
    void ForgetShortRuns() { ShortRuns = 0; }
    void RunStarted(TClock::time_point at) { StartedAt = at; }
    // The run that started last ended by itself at `at`.
    TDecision RunEnded(TClock::time_point at);

private:
    TClock::time_point StartedAt{};
    int ShortRuns = 0;
};

} // namespace window
