/*
 * Runs a frame's statements until its code pointer is null or at the end, testing again before
 * each statement because one can move the pointer.
 */
#include "vm/RunCode.h"

#include "core/Frame.h"
#include "vm/Interpreter.h"

namespace hv {

bool codeRemains(const Frame& frame) {
    if (!frame.code)
        return false;
    const uint8_t* end = frame.codeEnd();
    return end && frame.code < end;
}

void runCode(Frame& frame) {
    while (codeRemains(frame))
        runStatement(frame);
}

} // namespace hv
