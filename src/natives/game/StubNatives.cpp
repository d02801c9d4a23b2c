// Natives the game declares and this engine has nothing to do for: they take their arguments, so the
// caller's code stays in step, and give a neutral result.
#include "natives/game/GameNatives.h"

#include "core/Frame.h"
#include "vm/interpreter/Interpreter.h"

#include <string>

namespace hv::natives {

void nativeIgnoreParameter(UObject*, Frame& frame, void*) {
    // No storage: the value is evaluated for its side effects and dropped, whatever its type.
    stepFrame(frame, frame.object, nullptr);
    frame.endParameters();
}

void nativeReturnEmptyString(UObject*, Frame& frame, void* result) {
    discardArguments(frame);
    if (result)
        static_cast<std::string*>(result)->clear();
}

void nativeReturnZero(UObject*, Frame& frame, void* result) {
    discardArguments(frame);
    if (result)
        *static_cast<uint32_t*>(result) = 0;
}

void nativeSkipParameters(UObject*, Frame& frame, void*) {
    discardArguments(frame);
}

} // namespace hv::natives
