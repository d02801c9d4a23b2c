#pragma once

#include <cstdint>

namespace hv {

// The monotonic clock of the event manager's time budget, in nanoseconds.
using AIEventClock = int64_t (*)();

// Installs a clock (null: the steady clock again) and returns the one it replaces; tests step it by hand.
AIEventClock setAIEventClock(AIEventClock clock);
int64_t aiEventClockNow();

} // namespace hv
