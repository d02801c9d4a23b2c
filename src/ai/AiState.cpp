#include "ai/AiState.h"

#include "vm/startup/LayerResets.h"

namespace hv {

namespace {

// The runtime links the layer whole: the reset is added in every program that has the AI.
const bool aiResetAdded = (addLayerReset(UpperLayer::Ai, &resetAiState), true);

} // namespace

AiState& aiState() {
    static AiState state;
    return state;
}

void resetAiState() {
    aiState() = AiState();
}

} // namespace hv
