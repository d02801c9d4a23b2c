// The driver of foreach loops, which iterator natives call once they have read their arguments.

#include "core/Frame.h"
#include "vm/Interpreter.h"
#include "vm/TokenCodes.h"

namespace hv {

void Frame::runIterator(const std::function<bool()>& generator) {
    const uint16_t loopEnd = readU16();
    const uint8_t* body = code;
    for (;;) {
        code = body;
        if (!generator()) {
            jumpTo(static_cast<uint16_t>(loopEnd + 1));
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
