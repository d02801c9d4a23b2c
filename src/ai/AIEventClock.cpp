/*
 * Reads the time through one replaceable function pointer shared by the whole program, which
 * starts at the steady clock and is never null, so reading needs no check.
 */
#include "ai/AIEventClock.h"

#include <chrono>

namespace hv {

namespace {

int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AIEventClock installedClock = &steadyNow;

} // namespace

AIEventClock setAIEventClock(AIEventClock clock) {
    const AIEventClock previous = installedClock;
    installedClock = clock != nullptr ? clock : &steadyNow;
    return previous;
}

int64_t aiEventClockNow() {
    return installedClock();
}

} // namespace hv
