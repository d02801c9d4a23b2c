#include "extension/ExtensionState.h"

#include "extension/LabelChoice.h"
#include "vm/startup/LayerResets.h"

namespace hv::extension {

namespace {

// The runtime links the layer whole: the reset is added in every program that has the extension.
const bool extensionResetAdded = (addLayerReset(UpperLayer::Extension, &resetExtensionState), true);

} // namespace

void resetExtensionState() {
    forgetWindowObjects();
    resetLabelGenerator();
}

} // namespace hv::extension
