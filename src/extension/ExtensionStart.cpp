// The extension package's step of runtime start-up: its native factories and natives, in place before the
// first package is opened.
#include "extension/ConversationNatives.h"
#include "extension/ExtensionFactories.h"
#include "extension/ExtensionNatives.h"
#include "extension/flags/FlagNatives.h"
#include "extension/gc/GCNatives.h"
#include "extension/TextParserNatives.h"
#include "extension/widgets/ComputerWindowNatives.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/ScaleWidgetNatives.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UListWindow.h"
#include "vm/startup/LayerStartSteps.h"

namespace hv::extension {

void registerExtensionNatives() {
    registerFactories();
    registerWindowNatives();
    registerGCNatives();
    registerTextWindowNatives();
    registerContainerWindowNatives();
    registerListWindowNatives();
    registerScaleWindowNatives();
    registerFlagBaseNatives();
    registerRidAruNatives();
    registerTextParserNatives();
    registerComputerWindowNatives();
}

namespace {

// The runtime links this layer whole, so the entry is installed in every program that starts a runtime.
const bool extensionStartStepAdded =
    (addStartStep(StartStage::BeforeScan, UpperLayer::Extension, &registerExtensionNatives), true);

} // namespace

} // namespace hv::extension
