#include "vm/RuntimeStartHooks.h"

namespace hv {

RuntimeStartHooks& runtimeStartHooks() {
    static RuntimeStartHooks hooks;
    return hooks;
}

void addWorldResetStep(void (*step)()) {
    if (step != nullptr)
        runtimeStartHooks().worldResetSteps.push_back(step);
}

} // namespace hv
