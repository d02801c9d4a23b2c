/*
 * Resets and reads counters in the shared VM record, and holds the by-name records apart from it.
 */
#include "vm/VmGlobals.h"

namespace hv {

VmNameRecords& vmNameRecords() {
    static VmNameRecords records;
    return records;
}

namespace vm {

void resetTickCounters() {
    VmGlobals& vm = vmGlobals();
    vm.runawayCount = 0;
    vm.callDepth = 0;
}

void enterFromNative() {
    VmGlobals& vm = vmGlobals();
    // Script re-entered from a native keeps its count, so recursion through native code cannot
    // restart it.
    if (!vm.currentFrame && vm.callDepth == 0)
        vm.runawayCount = 0;
}

int32_t assertionFailures() {
    return vmGlobals().assertionFailureCount;
}

} // namespace vm

} // namespace hv
