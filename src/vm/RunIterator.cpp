// The driver of foreach loops, which iterator natives call once they have read their arguments.

#include "core/Frame.h"
#include "vm/BytecodeError.h"
#include "vm/CodePosition.h"
#include "vm/Interpreter.h"
#include "vm/TokenCodes.h"

namespace hv {

void Frame::runIterator(const std::function<bool()>& generator) {
    const auto after = static_cast<uint16_t>(readU16() + 1);
    // The loop ends after its body; an end before the body would run the loop's head again for ever.
    const std::optional<size_t> bodyStart = nodeCodeOffset(*this);
    if (!bodyStart || after <= *bodyStart)
        throwBytecodeFault(*this, "loop end before its head");
    const uint8_t* body = code;
    for (;;) {
        code = body;
        if (!generator()) {
            jumpTo(after);
            return;
        }
        for (;;) {
            if (!code)
                return;
            const int next = peekToken();
            if (next == token::IteratorPop) {
                ++code;
                return;
            }
            if (next == token::IteratorNext)
                break;
            runStatement(*this);
        }
    }
}

} // namespace hv
