/*
 * Marks on states which probe functions they give a body to, as bits of probeMask, and walks down
 * through nested structs to reach the states inside a class.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/Fields.h"
#include "core/ChainBounds.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "vm/states/Probes.h"

namespace hv::compiler {

namespace {

constexpr uint32_t functionFlagDefined = 0x2; // the function has a body

void setProbeMasks(UStruct* structType, int depth) {
    if (depth >= maxChainSteps)
        return;
    if (auto* state = dynamic_cast<UState*>(structType)) {
        for (UField* field : collectFields(state)) {
            auto* function = dynamic_cast<UFunction*>(field);
            if (!function || !(function->functionFlags & functionFlagDefined))
                continue;
            // The bit is ORed in, so earlier bits stay. An index of 3 sets 0x8, and a negative
            // index means the name is not a probe.
            int32_t bit = probeIndex(function->name);
            if (bit >= 0)
                state->probeMask |= uint64_t{1} << bit;
        }
    }
    for (UField* child : structType->childFields()) {
        if (auto* nested = dynamic_cast<UStruct*>(child))
            setProbeMasks(nested, depth + 1);
    }
}

} // namespace

void ClassCompiler::computeProbeMasks(UStruct* structType) {
    if (structType)
        setProbeMasks(structType, 0);
}

} // namespace hv::compiler
