/*
 * Runs a frame's body as verified code when the frame has it, and otherwise statement by
 * statement, testing for the end before each.
 */
#include "vm/interpreter/RunCode.h"

#include "core/Frame.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/interpreter/Interpreter.h"

namespace hv {

bool codeRemains(const Frame& frame) {
    if (!frame.code)
        return false;
    const uint8_t* end = frame.codeEnd();
    return end && frame.code < end;
}

void runCode(Frame& frame) {
    if (frame.verified) {
        verified::runBody(frame);
        return;
    }
    while (codeRemains(frame))
        runStatement(frame);
}

} // namespace hv
