// Label jumps of state code: labels are looked up in the label tables of the current state and its
// super states.

#include "core/ChainBounds.h"
#include "core/StateFrame.h"
#include "core/UObject.h"
#include "core/UState.h"
#include "package/ExportObjects.h"
#include "vm/states/States.h"

namespace hv {

namespace {

constexpr uint16_t noLabelTable = 0xFFFF;
constexpr size_t labelEntrySize = 8;

uint32_t readU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// The code offset of the label in the state's label table; false when the table lacks it. The table
// ends with an entry named None, or at the end of the code when the code was cut short.
bool findLabel(const UState& state, Name label, uint32_t& offset) {
    const std::vector<uint8_t>& code = state.code;
    if (state.labelTableOffset == noLabelTable)
        return false;
    for (size_t at = state.labelTableOffset; at + labelEntrySize <= code.size(); at += labelEntrySize) {
        const uint32_t nameIndex = readU32(code.data() + at);
        if (nameIndex == 0)
            return false;
        if (nameIndex == label.index()) {
            offset = readU32(code.data() + at + 4);
            return true;
        }
    }
    return false;
}

} // namespace

bool gotoLabel(UObject& object, Name label) {
    return gotoFrameLabel(*object.ensureStateFrame(), label);
}

bool gotoFrameLabel(StateFrame& frame, Name label) {
    UState* state = frame.state;
    for (int step = 0; state && step < maxChainSteps;
         ++step, state = dynamic_cast<UState*>(state->superField)) {
        if (!state->loaded)
            preloadObject(state);
        uint32_t offset = 0;
        if (!findLabel(*state, label, offset))
            continue;
        frame.node = state;
        // A label past the end of the code has no code to run.
        frame.code = offset <= state->code.size() ? state->code.data() + offset : nullptr;
        frame.latentAction = 0;
        return true;
    }
    return false;
}

} // namespace hv
