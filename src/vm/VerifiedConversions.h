#pragma once

#include "core/VectorMath.h"
#include "vm/VerifiedCode.h"

#include <bit>
#include <cstdint>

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
    if (kind == FloatLocalToInt)
        return static_cast<uint32_t>(floatToInt(std::bit_cast<float>(bits)));
    return std::bit_cast<uint32_t>(static_cast<float>(std::bit_cast<int32_t>(bits)));
}

// Makes an assignment to a 4-byte local whose value is a float local as an int or an int local as a float
// (`I = F;`, `F = I;`) a convertedAssignment, its value's bytes compared with its own.
void fuseConvertedAssignment(VerifiedOp& assignment);

// convertedAssignment: the value read, converted as the conversion token converts it and stored, with the
// frame left as the assignment and its value leave it.
void convertedAssignment(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
