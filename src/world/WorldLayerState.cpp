#include "world/WorldLayerState.h"

#include "vm/startup/LayerResets.h"
#include "world/World.h"

namespace hv {

namespace {

// Every user of the record links this file, and with it the reset.
const bool resetAdded = (addLayerReset(UpperLayer::World, &resetWorldLayerState), true);

} // namespace

WorldLayerState& worldLayerState() {
    static WorldLayerState state;
    return state;
}

void resetWorldLayerState() {
    worldLayerState() = WorldLayerState();
    currentWorld = nullptr;
}

} // namespace hv
