#include "vm/RuntimeStartHooks.h"

#include <algorithm>
#include <vector>

namespace hv {

RuntimeStartHooks& runtimeStartHooks() {
    static RuntimeStartHooks hooks;
    return hooks;
}

namespace {

std::vector<void (*)()>& worldResetSteps() {
    static std::vector<void (*)()> steps;
    return steps;
}

} // namespace

void addWorldResetStep(void (*step)()) {
    std::vector<void (*)()>& steps = worldResetSteps();
    if (step != nullptr && std::find(steps.begin(), steps.end(), step) == steps.end())
        steps.push_back(step);
}

void runWorldResetSteps() {
    for (void (*step)() : worldResetSteps())
        step();
}

} // namespace hv
