#include "assets/AssetsState.h"

#include "vm/startup/LayerResets.h"

namespace hv::compiler {

namespace {

// Every user of the record links this file, and with it the reset.
const bool assetsResetAdded = (addLayerReset(UpperLayer::Tools, &resetAssetsState), true);

} // namespace

AssetsState& assetsState() {
    static AssetsState state;
    return state;
}

void resetAssetsState() {
    assetsState() = AssetsState();
}

} // namespace hv::compiler
