// The evaluation helpers natives use for their parameters, and running a frame's statements.

#include "vm/interpreter/FrameOperations.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "package/ExportObjects.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"

namespace hv {

UObject* readObject(Frame& frame) {
    return objectFromIndex(frame.readU32());
}

bool evalBool(Frame& frame) {
    int32_t value = 0;
    // The storage is offered as four plain bytes, so a one-byte value fits too and leaves the
    // other bytes at the 0 set above.
    stepFrame(frame, frame.object, &value, ResultType::bytes(sizeof value));
    return value != 0;
}

bool evalOptionalBool(Frame& frame, bool defaultValue) {
    // The end token is only peeked at, so it stays for whoever closes the argument list.
    if (frame.peekToken() == token::EndOfParameters)
        return defaultValue;
    return evalBool(frame);
}

void runToEnd(Frame& frame) {
    vm::enterFromNative();
    CurrentFrameScope current(&frame);
    // A statement may end the frame by setting its code to null, as runStatement does, so both
    // null and the end are tested before each one.
    while (frame.code) {
        const uint8_t* end = frame.codeEnd();
        if (!end || frame.code >= end)
            break;
        runStatement(frame);
    }
}

} // namespace hv
