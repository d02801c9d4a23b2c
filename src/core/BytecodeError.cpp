/*
 * Builds the messages for bytecode errors; the token variants pass their text to
 * throwBytecodeFault, which adds the node path and throws.
 */
#include "core/BytecodeError.h"

#include "core/Frame.h"
#include "core/UStruct.h"

#include <stdexcept>

namespace hv {

std::string nodePath(const Frame& frame) {
    return frame.node ? frame.node->pathName() : std::string("?");
}

void throwBytecodeFault(const Frame& frame, const std::string& what) {
    throw std::runtime_error(what + " in " + nodePath(frame));
}

void throwUnknownToken(const Frame& frame, uint8_t token) {
    // to_string takes the token as an integer, so 65 appears as "65", not "A".
    throwBytecodeFault(frame, "unknown bytecode token " + std::to_string(token));
}

void throwInvalidOperand(const Frame& frame, uint8_t token) {
    throwBytecodeFault(frame, "invalid operand of bytecode token " + std::to_string(token));
}

} // namespace hv
