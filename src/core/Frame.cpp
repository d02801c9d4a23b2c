// Bounded operand reads and code positions of a frame.

#include "core/Frame.h"

#include "core/BytecodeError.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

// Addresses are compared as integers because the position may lie in another buffer. The end
// itself counts as inside, so a frame that has consumed its last byte still finds its code.
bool holds(const std::vector<uint8_t>& bytes, const uint8_t* position) {
    auto at = reinterpret_cast<uintptr_t>(position);
    auto start = reinterpret_cast<uintptr_t>(bytes.data());
    return bytes.data() && at >= start && at <= start + bytes.size();
}

} // namespace

const uint8_t* Frame::findCodeEnd() const {
    if (!code || !node)
        return nullptr;
    if (holds(node->code, code)) {
        rangeNode = node;
        // The vector is remembered rather than its end, so codeEnd works out both bounds afresh at
        // each read.
        rangeCode = &node->code;
        return node->code.data() + node->code.size();
    }
    const auto* function = dynamic_cast<const UFunction*>(node);
    if (function && holds(function->parameterCode, code)) {
        rangeNode = node;
        rangeCode = &function->parameterCode;
        return function->parameterCode.data() + function->parameterCode.size();
    }
    return nullptr;
}

void Frame::failRead() const {
    throwBytecodeFault(*this, "unexpected end of bytecode");
}

float Frame::readFloat() {
    uint32_t bits = readU32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Name Frame::readName() {
    return Name::fromIndex(readU32());
}

void Frame::jumpTo(uint16_t offset) {
    if (!node)
        throwBytecodeFault(*this, "jump without code");
    // A target at or past the end of the code ends it: the position stays at the end.
    const auto& bytes = node->code;
    // The offset counts from the node's own code even when the position was in parameter code.
    // With 10 bytes of code, offset 12 leaves the position at 10, where peekToken gives -1.
    code = bytes.empty() ? nullptr : bytes.data() + std::min<size_t>(offset, bytes.size());
}

void Frame::skip(size_t count) {
    const uint8_t* end = codeEnd();
    if (!end)
        throwBytecodeFault(*this, "unexpected end of bytecode");
    // The difference cannot be negative: codeEnd returns an end only for a position at or before
    // it.
    code += std::min(count, static_cast<size_t>(end - code));
}

uint16_t Frame::peekSkip() {
    if (peekToken() != token::Skip)
        return 0;
    // peekToken has shown that this byte exists; the word after it is still bounded by readU16,
    // which throws when it is cut short.
    ++code;
    return readU16();
}

void Frame::endParameters() {
    if (peekToken() == token::EndOfParameters)
        ++code;
}

} // namespace hv
