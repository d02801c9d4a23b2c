#pragma once

#include "core/VectorMath.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/fast/VerifiedLocals.h"

#include <bit>
#include <cstdint>
#include <cstring>

// The verified forms of the int and float conversions a float counter needs (VerifiedConversions.cpp).
namespace hv::verified {

// A conversion of an int, float or byte local that the handlers run inline (OperatorPayload::operation of a
// conversion).
enum LocalConversion : uint8_t {
    NoLocalConversion = 0,
    FloatLocalToInt, // `int(F)`: truncated toward zero, INT_MIN for NaN and outside the int range
    IntLocalToFloat, // `float(I)`: rounded to the nearest float
    // The byte conversions last: the conversion handler takes them as one range.
    ByteLocalToInt,
    ByteLocalToFloat,
    IntLocalToByte, // `byte(I)`: its low 8 bits
};

// The size of the local a LocalConversion reads, and of the value it gives.
constexpr uint8_t convertedSourceSize(uint8_t kind) {
    return kind == ByteLocalToInt || kind == ByteLocalToFloat ? 1 : 4;
}
constexpr uint8_t convertedResultSize(uint8_t kind) {
    return kind == IntLocalToByte ? 1 : 4;
}

// The LocalConversion of a verified conversion op whose operand is a local of its source type read in place.
uint8_t localConversion(const VerifiedOp& conversion);

// The 32 bits of the converted int or float local, as the conversion token gives them.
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

// The local at `from` converted as a LocalConversion `kind` converts it, stored at `to`. `int(F)` is tested
// first: a float counter runs it every round.
[[gnu::always_inline]] inline void convertLocalAt(uint8_t kind, const uint8_t* from, void* to) {
    uint32_t bits;
    if (kind == FloatLocalToInt) [[likely]] {
        std::memcpy(&bits, from, sizeof bits);
        bits = convertedBits(FloatLocalToInt, bits);
    } else if (kind == IntLocalToFloat) {
        std::memcpy(&bits, from, sizeof bits);
        bits = convertedBits(IntLocalToFloat, bits);
    } else if (kind == IntLocalToByte) {
        std::memcpy(&bits, from, sizeof bits);
        *static_cast<uint8_t*>(to) = static_cast<uint8_t>(bits);
        return;
    } else {
        const uint8_t byte = *from;
        bits = kind == ByteLocalToInt ? uint32_t{byte} : std::bit_cast<uint32_t>(static_cast<float>(byte));
    }
    std::memcpy(to, &bits, sizeof bits);
}

// Makes an assignment to a local whose value is another local converted as a LocalConversion converts it
// (`I = F;`, `F = I;`, `B = I;`, `I = B;`, `F = B;`) a convertedAssignment, its value's bytes compared with
// its own.
void fuseConvertedAssignment(VerifiedOp& assignment);

// A convertedAssignment: the value read, converted as the conversion token converts it and stored, with the
// frame left as the assignment and its value leave it. Inline for the statement loop.
[[gnu::always_inline]] inline void assignConverted(const VerifiedOp& op, Frame& frame) {
    // The assignment names its target, then its value the local it reads: that one stays.
    const uint8_t* from =
        nameLocalAt(frame, static_cast<size_t>(op.fused().lvalueOffset), op.fused().lvalueProperty);
    frame.code = op.b->next;
    frame.skippedResult = nullptr;
    convertLocalAt(op.fused().operation, from, frame.locals + op.offset);
}

void convertedAssignment(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
