// The driver of foreach loops, which iterator natives call once they have read their arguments.

#include "vm/interpreter/FrameOperations.h"

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/interpreter/CodePosition.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/Interpreter.h"

namespace hv {

void runIterator(Frame& frame, const std::function<bool()>& generator) {
    const auto after = static_cast<uint16_t>(frame.readU16() + 1);
    // The loop ends after its body; an end before the body would run the loop's head again for ever.
    const std::optional<size_t> bodyStart = nodeCodeOffset(frame);
    if (!bodyStart || after <= *bodyStart)
        throwBytecodeFault(frame, "loop end before its head");
    const uint8_t* body = frame.code;
    for (;;) {
        frame.code = body;
        if (!generator()) {
            frame.jumpTo(after);
            return;
        }
        for (;;) {
            if (!frame.code)
                return;
            // A statement of verified code runs through its handler, as stepFrame runs it: the loop's own
            // tokens and the end of the parameters are never verified.
            if (const VerifiedOp* op = vm::verifiedOp(frame); op && levelsFit(op->levels)) {
                op->run(*op, frame, frame.object, nullptr, ResultType::any());
                continue;
            }
            const int next = frame.peekToken();
            if (next == token::IteratorPop) {
                ++frame.code;
                return;
            }
            if (next == token::IteratorNext)
                break;
            runStatement(frame);
        }
    }
}

} // namespace hv
