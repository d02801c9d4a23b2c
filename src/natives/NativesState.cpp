#include "natives/NativesState.h"

#include "vm/startup/LayerResets.h"

namespace hv {

namespace {

// The runtime links the layer whole: the reset is added in every program that has the natives.
const bool nativesResetAdded = (addLayerReset(UpperLayer::Natives, &resetNativesState), true);

} // namespace

NativesState& nativesState() {
    static NativesState state;
    return state;
}

void resetNativesState() {
    nativesState() = NativesState();
}

} // namespace hv
