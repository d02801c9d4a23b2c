#include "vm/RuntimeStartHooks.h"

#include <vector>

namespace hv {

RuntimeStartHooks& runtimeStartHooks() {
    static RuntimeStartHooks hooks;
    return hooks;
}

namespace {

// A function-local list, so that entries added from other files' static initialisers find it built.
std::vector<void (*)()>& worldResetSteps() {
    static std::vector<void (*)()> steps;
    return steps;
}

} // namespace

void addWorldResetStep(void (*step)()) {
    if (step != nullptr)
        worldResetSteps().push_back(step);
}

void runWorldResetSteps() {
    for (void (*step)() : worldResetSteps())
        step();
}

} // namespace hv
