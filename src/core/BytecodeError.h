#pragma once

#include <cstdint>
#include <string>

namespace hv {

struct Frame;

// The path name of the frame's node, "?" without one.
std::string nodePath(const Frame& frame);

// Throws std::runtime_error with "<what> in <node path>".
[[noreturn]] void throwBytecodeFault(const Frame& frame, const std::string& what);
// "unknown bytecode token <decimal> in <node path>".
[[noreturn]] void throwUnknownToken(const Frame& frame, uint8_t token);
// An operand that names no object of the kind its token needs, or a variable outside its block.
[[noreturn]] void throwInvalidOperand(const Frame& frame, uint8_t token);

} // namespace hv
