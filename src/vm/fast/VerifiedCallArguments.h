#pragma once

// The arguments a verified call keeps, run into its callee's locals block: shared by the call the general
// way makes (CallFunction.cpp) and the call from a site whose arguments are any expressions
// (VerifiedOpsSiteCalls.inc).

#include "core/Frame.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/fast/VerifiedLocals.h"
#include "vm/fast/VerifiedOps.h"

#include <cstddef>
#include <cstdint>

namespace hv::verified {

// Runs the call's kept arguments, each into its parameter's place in `block`, while the position reaches
// each, its bytes hold (where the call's own comparison did not cover them) and the layouts are those the
// call was verified with; returns how many ran. A skipped result leaves its parameter reset, as on the
// general way.
[[gnu::always_inline]] inline size_t runKeptArguments(const VerifiedOp& call, Frame& frame,
                                                      const UFunction* function, const VerifiedCode& verified,
                                                      uint8_t* block) {
    const std::vector<UProperty*>& parameters = function->parameters;
    const VerifiedOp* argument = call.call().firstArgument;
    size_t i = 0;
    for (; i < call.call().argumentCount; ++i) {
        if (frame.code != argument->at || call.layoutCount != structLayoutCount ||
            (!call.call().argumentsCovered && !intact(*argument)))
            break;
        const UProperty* parameter = parameters[i];
        uint8_t* value = block + parameter->offset;
        frame.skippedResult = nullptr;
        // A local, the commonest argument, read in place.
        if (argument->run == localVariable)
            readLocal(*argument, frame, value);
        else if (!(argument->run == fusedBinary && argument->wordTree && runWordArgument(*argument, frame, value)))
            runArgument(*argument, frame, value, verified.parameterTypes[i]);
        if (frame.skippedResult == value)
            parameter->resetValue(value);
        frame.skippedResult = nullptr;
        argument = nextArgument(argument);
    }
    return i;
}

} // namespace hv::verified
