#include "core/Frame.h"
#include "extension/ExtensionNatives.h"
#include "extension/NativeRules.h"
#include "extension/UWindow.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>

namespace hv::extension {

namespace {

// 1490: adds a timer to the window it is called on; its id, or -1 for no function or no window.
void addTimer(UObject* object, Frame& frame, void* result) {
    const float interval = vm::readParameter<float>(frame);
    const bool loop = readOptionalParameter<bool>(frame, false);
    const int32_t clientData = readOptionalParameter<int32_t>(frame, 0);
    const Name function = readOptionalParameter<Name>(frame, Name());
    frame.endParameters();
    UWindow* window = anyWindow(object);
    int32_t id = -1;
    // The id counter stops at its largest value rather than wrap round to ids already given.
    if (window && !function.isNone() && window->nextTimerId < INT32_MAX) {
        id = window->nextTimerId++;
        window->timers[id] = {function, interval, uint8_t{loop}, clientData, interval};
    }
    vm::storeResult(result, id);
}

// 1491: removes the timer with the id; an unknown id changes nothing.
void removeTimer(UObject* object, Frame& frame, void*) {
    const int32_t id = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    if (UWindow* window = anyWindow(object))
        window->timers.erase(id);
}

} // namespace

void registerWindowTimerNatives() {
    registerNative(1490, &addTimer);
    registerNative(1491, &removeTimer);
}

} // namespace hv::extension
