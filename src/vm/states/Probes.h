#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {

class UObject;

// The probe events: 64 engine events whose delivery an object's state and its own switches decide.
// The bit of the event's name, -1 for every other name.
int32_t probeIndex(Name eventName);

// probeBlocked for a bit of the probe events.
bool probeEventBlocked(const UObject& object, int32_t probe);

// True when the object's state frame keeps the probe event of bit `probe` from it: the object has it
// disabled, or its current state ignores it. False when the object has no state frame, and for a name that
// is no probe event (-1), as most functions called are.
inline bool probeBlocked(const UObject& object, int32_t probe) {
    return probe >= 0 && probe <= 63 && probeEventBlocked(object, probe);
}

// True for a name that is no probe event; for a probe event, false when the object has it disabled or
// its current state ignores it.
bool isProbeEnabled(const UObject& object, Name eventName);
// Disable or enable a probe event for this object until its next state change; other names are
// ignored.
void disableProbe(UObject& object, Name eventName);
void enableProbe(UObject& object, Name eventName);

} // namespace hv
