// The object's state frame as data: made on first use, restored from stored data.

#include "core/UClass.h"
#include "core/UObject.h"

namespace hv {

// A new frame points back at this object and starts with the object's class as its node; later
// calls return the same frame unchanged.
StateFrame* UObject::ensureStateFrame() {
    if (!stateFrame) {
        stateFrame = std::make_unique<StateFrame>();
        stateFrame->object = this;
        stateFrame->node = objectClass;
    }
    return stateFrame.get();
}

Name UObject::stateName() const {
    return stateFrame && stateFrame->state ? stateFrame->state->name : Name();
}

void UObject::restoreStateFrame(UState* state, UStruct* node, int32_t codeOffset) {
    if (!state)
        return;
    StateFrame* frame = ensureStateFrame();
    // A class passed as the state means the object is in no state, so stateName then gives the
    // empty name.
    frame->state = dynamic_cast<UClass*>(state) ? nullptr : state;
    if (node) {
        frame->node = node;
        // An offset equal to the code size is already outside: with 10 entries, 0 to 9 give a
        // pointer, while -1 and 10 give null.
        const bool inside = codeOffset >= 0 && static_cast<size_t>(codeOffset) < node->code.size();
        frame->code = inside ? node->code.data() + codeOffset : nullptr;
    } else {
        frame->node = state;
        frame->code = nullptr;
    }
}

} // namespace hv
