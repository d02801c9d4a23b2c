#include "render/RenderState.h"

#include "render/lighting/LightTables.h"
#include "vm/startup/LayerResets.h"

namespace hv {

namespace {

// Every user of the record links this file, and with it the reset.
const bool renderResetAdded = (addLayerReset(UpperLayer::Render, &resetRenderState), true);

} // namespace

RenderState& renderState() {
    static RenderState state;
    return state;
}

void resetRenderState() {
    renderState() = RenderState();
    LightNoise::instance().restart();
}

} // namespace hv
