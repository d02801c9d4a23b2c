#include "vm/RuntimeStartHooks.h"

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
    if (step)
        worldResetSteps().push_back(step);
}

void runWorldResetSteps() {
    for (void (*step)() : worldResetSteps())
        step();
}

} // namespace hv
