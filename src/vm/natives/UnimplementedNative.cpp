#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/CodePosition.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ScratchValue.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdio>
#include <string>

namespace hv {

namespace {

// "Outer.Function", or the function's name when it has no outer.
std::string displayName(const UFunction* function) {
    if (!function->outer)
        return function->name.str();
    return function->outer->name.str() + "." + function->name.str();
}

// Evaluates the arguments as the function's parameters and drops them; true when the argument list ended
// early (its end-of-parameters token is then consumed).
bool evaluateParameters(Frame& frame, const UFunction* function) {
    for (const UProperty* parameter : function->parameters) {
        if (frame.peekToken() == token::EndOfParameters) {
            frame.readByte();
            return true;
        }
        if (frame.peekToken() == token::Skip) {
            frame.readByte();
            frame.readU16();
        }
        if (!parameter) {
            stepFrame(frame, frame.object, nullptr);
            continue;
        }
        ScratchValue value(parameter);
        stepFrame(frame, frame.object, value.data(), ResultType::of(parameter));
    }
    return false;
}

} // namespace

void unimplementedNative(UObject*, Frame& frame, void* result) {
    VmGlobals& vm = vmGlobals();
    const UFunction* function = vm.currentNative;
    if (!function) {
        discardArguments(frame);
        return;
    }
    std::string name = displayName(function);
    if (vmNameRecords().reportedUnimplemented.insert(name).second)
        std::fprintf(stderr, "unimplemented native %s (%d)\n", name.c_str(), function->nativeIndex);

    if (!evaluateParameters(frame, function))
        frame.endParameters();
    if (result && function->returnProperty)
        function->returnProperty->resetValue(result);
    // The head of a foreach loop: the loop runs no time. Its end lies after the head; an end before it
    // would run the head again for ever.
    if (function->functionFlags & FunctionFlags::Iterator) {
        const uint16_t loopEnd = frame.readU16();
        const auto after = static_cast<uint16_t>(loopEnd + 1);
        const std::optional<size_t> head = nodeCodeOffset(frame);
        if (!head || after <= *head)
            throwBytecodeFault(frame, "loop end before its head");
        frame.jumpTo(after);
    }
}

} // namespace hv
