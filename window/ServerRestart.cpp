#include "window/ServerRestart.h"

namespace window {

TServerRestart::TDecision TServerRestart::RunEnded(TClock::time_point at)
{
    ShortRuns = at - StartedAt < ShortRun ? ShortRuns + 1 : 0;
    if (ShortRuns < ShortRunsBeforeGivingUp)
        return TDecision::Restart;
    ShortRuns = 0;
    return TDecision::GiveUp;
}

} // namespace window
