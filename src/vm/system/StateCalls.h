#pragma once

#include "core/Name.h"

namespace hv {
class UObject;
}

namespace hv::vm {

// The operations of the state machinery that the state and probe natives call. The state machinery
// installs them; while one is missing, the native that needs it evaluates its parameters and does nothing.
struct StateCalls {
    // Changes the object's state, sending EndState and BeginState, and starts its code at the label
    // ("Begin" for None); "Auto" picks the class's auto state.
    bool (*gotoState)(UObject* object, Name state, Name label) = nullptr;
    // Clears (enable) or sets (disable) the probe's bit in the disabled probes of the object's state frame;
    // names that are not probe names change nothing.
    void (*enableProbe)(UObject* object, Name probe) = nullptr;
    void (*disableProbe)(UObject* object, Name probe) = nullptr;
};

StateCalls& stateCalls();

} // namespace hv::vm
