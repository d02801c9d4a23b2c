#pragma once

#include "core/VectorMath.h"
#include "vm/VerifiedCode.h"
#include "vm/VerifiedLocals.h"

#include <bit>
#include <cstdint>
#include <cstring>

// The verified forms of the int and float conversions a float counter needs (VerifiedConversions.cpp).
namespace hv::verified {

// A conversion of a 4-byte local that the handlers run inline (VerifiedOp::operation of a conversion).
enum LocalConversion : uint8_t {
    NoLocalConversion = 0,
    FloatLocalToInt, // `int(F)`: truncated toward zero, INT_MIN for NaN and outside the int range
    IntLocalToFloat, // `float(I)`: rounded to the nearest float
};

// The LocalConversion of a verified conversion op whose operand is a 4-byte local read in place.
uint8_t localConversion(const VerifiedOp& conversion);

// The 32 bits of the converted local, as the conversion token gives them.
[[gnu::always_inline]] inline uint32_t convertedBits(uint8_t kind, uint32_t bits) {
    if (kind == FloatLocalToInt) {
        // floatToInt's in-range case inline; NaN fails the test and takes the call.
        const float f = std::bit_cast<float>(bits);
        if (f >= -2147483648.0f && f < 2147483648.0f) [[likely]]
            return static_cast<uint32_t>(static_cast<int32_t>(f));
        return static_cast<uint32_t>(floatToInt(f));
    }
    return std::bit_cast<uint32_t>(static_cast<float>(std::bit_cast<int32_t>(bits)));
}

// Makes an assignment to a 4-byte local whose value is a float local as an int or an int local as a float
// (`I = F;`, `F = I;`) a convertedAssignment, its value's bytes compared with its own.
void fuseConvertedAssignment(VerifiedOp& assignment);

// A convertedAssignment: the value read, converted as the conversion token converts it and stored, with the
// frame left as the assignment and its value leave it. Inline for the statement loop.
[[gnu::always_inline]] inline void assignConverted(const VerifiedOp& op, Frame& frame) {
    // The assignment names its target, then its value the local it reads: that one stays.
    const uint8_t* from = nameLocalAt(frame, static_cast<size_t>(op.lvalueOffset), op.lvalueProperty);
    uint32_t bits;
    std::memcpy(&bits, from, sizeof bits);
    frame.code = op.b->next;
    frame.skippedResult = nullptr;
    bits = convertedBits(op.operation, bits);
    std::memcpy(frame.locals + op.offset, &bits, sizeof bits);
}

void convertedAssignment(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
