#pragma once

#include "vm/startup/UpperLayer.h"

#include <vector>

namespace hv {

// The points of the runtime's start (vm/startup/Runtime.h) where the layers above the VM run steps of their
// own, in the order start reaches them.
enum class StartStage : uint8_t {
    // The system natives registered, the package directories not yet scanned: factories and natives that
    // every package opened later must find.
    BeforeScan,
    // After every BeforeScan step, still before the scan: natives that come after all the layers' own.
    LastBeforeScan,
    // The core packages loaded, their offsets bound and the load queue flushed.
    PackagesBound,
    // After every PackagesBound step: the last of start.
    Last,
};

// A layer's step of start-up at one stage.
struct LayerStartStep {
    StartStage stage;
    UpperLayer layer;
    void (*step)();
};

// Adds a layer's step of start-up; each layer adds its own at static initialisation. A step added twice
// runs once.
void addStartStep(StartStage stage, UpperLayer layer, void (*step)());

// Runs the steps of the stage, the lowest layer's first, a layer's in the order they were added. Start
// catches nothing: a step that throws leaves the later ones unrun.
void runStartSteps(StartStage stage);

// The steps added, in the order they run; tests look through them or put stand-ins in their place.
std::vector<LayerStartStep>& layerStartSteps();

} // namespace hv
