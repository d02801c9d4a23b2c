#include "vm/startup/LayerStartSteps.h"

#include <algorithm>

namespace hv {

std::vector<LayerStartStep>& layerStartSteps() {
    static std::vector<LayerStartStep> steps;
    return steps;
}

void addStartStep(StartStage stage, UpperLayer layer, void (*step)()) {
    std::vector<LayerStartStep>& steps = layerStartSteps();
    if (step == nullptr ||
        std::any_of(steps.begin(), steps.end(), [&](const auto& s) { return s.step == step; }))
        return;
    // Kept in the order they run: by stage, then lowest layer first, a layer's own in the order they came.
    const auto place = std::find_if(steps.begin(), steps.end(), [&](const LayerStartStep& s) {
        return s.stage > stage || (s.stage == stage && s.layer > layer);
    });
    steps.insert(place, {stage, layer, step});
}

void runStartSteps(StartStage stage) {
    for (const LayerStartStep& step : layerStartSteps())
        if (step.stage == stage)
            step.step();
}

} // namespace hv
