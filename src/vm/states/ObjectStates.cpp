// An object's probe switches.

#include "core/UObject.h"
#include "vm/states/Probes.h"

namespace hv {

bool isProbeEnabled(const UObject& object, Name eventName) {
    return !probeBlocked(object, probeIndex(eventName));
}

void disableProbe(UObject& object, Name eventName) {
    const int32_t probe = probeIndex(eventName);
    // Tested before the shift and the frame: a name that is no probe event gives -1, no valid
    // shift count.
    if (probe >= 0)
        object.ensureStateFrame()->disabledProbes |= uint64_t{1} << probe;
}

void enableProbe(UObject& object, Name eventName) {
    const int32_t probe = probeIndex(eventName);
    // Clears the object's own switch alone; an event its state ignores stays blocked.
    if (probe >= 0)
        object.ensureStateFrame()->disabledProbes &= ~(uint64_t{1} << probe);
}

} // namespace hv
