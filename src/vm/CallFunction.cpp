#include "vm/CallFunction.h"

#include "core/Frame.h"
#include "core/UFunction.h"
#include "vm/ErrorReporting.h"
#include "vm/Interpreter.h"
#include "vm/VmGlobals.h"

namespace hv {

void callFunction(Frame& frame, UObject* object, UFunction* function, void* result) {
    if (function && (function->functionFlags & FunctionFlags::Native)) {
        if (!function->nativeFunction)
            function->nativeFunction = resolveNative(function);
        vm::traceCall("native", object, function);
        vmGlobals().currentNative = function;
        function->nativeFunction(object, frame, result);
        return;
    }
    // Script function bodies do not run yet: their arguments are evaluated and dropped, as for a call of
    // no function, and the result is left as it was.
    discardArguments(frame);
}

} // namespace hv
