#pragma once

// Reading a verified local variable, inline: shared by the verified handlers and the verified call, which
// reads its arguments that are locals in place.

#include "core/Frame.h"
#include "core/UProperty.h"
#include "vm/fast/VerifiedCode.h"

#include <cstdint>
#include <cstring>

namespace hv::verified {

// Names the local at `offset` as the frame's lvalue.
[[gnu::always_inline]] inline uint8_t* nameLocalAt(Frame& frame, size_t offset, UProperty* property) {
    uint8_t* address = frame.locals + offset;
    frame.lvalueAddress = address;
    frame.lvalueBase = address;
    frame.lvalueProperty = property;
    return address;
}

// A local variable: names it as the frame's lvalue and copies it to the result when wanted.
[[gnu::always_inline]] inline uint8_t* nameLocal(const VerifiedOp& op, Frame& frame) {
    return nameLocalAt(frame, op.offset, op.property);
}

// Copies `size` bytes of a plain value; a vector or a rotator in fixed moves rather than a copy of any length.
[[gnu::noinline]] inline void copyPlain(uint8_t size, const uint8_t* address, void* result) {
    if (size == 12) {
        uint8_t value[12];
        std::memcpy(value, address, sizeof value);
        std::memcpy(result, value, sizeof value);
        return;
    }
    std::memcpy(result, address, size);
}

// Copies the variable at `address` to the result when wanted.
[[gnu::always_inline]] inline void copyVariable(const VerifiedOp& op, const uint8_t* address, void* result) {
    if (!result || result == address)
        return;
    if (op.copySize == 4) {
        uint32_t value;
        std::memcpy(&value, address, sizeof value);
        std::memcpy(result, &value, sizeof value);
    } else if (op.copySize == 1) {
        *static_cast<uint8_t*>(result) = *address;
    } else if (op.copySize) {
        copyPlain(op.copySize, address, result);
    } else {
        op.property->copyValue(result, address);
    }
}

[[gnu::always_inline]] inline void readLocal(const VerifiedOp& op, Frame& frame, void* result) {
    frame.code = op.next;
    copyVariable(op, nameLocal(op, frame), result);
}

} // namespace hv::verified
