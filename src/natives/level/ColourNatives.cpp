// Colour arithmetic: the three channels wrap modulo 256, the fourth byte is carried through.
#include "natives/level/LevelNatives.h"

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"

#include <cmath>

namespace hv::natives {

namespace {

struct Colour {
    uint8_t channels[3];
    uint8_t fourth;
};
static_assert(sizeof(Colour) == 4);

// The bytes are promoted to int for the operation and the cast keeps the low eight bits, so 250 +
// 10 gives 4 and 5 - 10 gives 251. The fourth byte is that of a; b's is dropped.
template <class Combine> Colour combine(const Colour& a, const Colour& b, Combine channel) {
    Colour out = a;
    for (int i = 0; i < 3; ++i)
        out.channels[i] = static_cast<uint8_t>(channel(a.channels[i], b.channels[i]));
    return out;
}

// Changes only the three channels of a copy, so a factor of 1.5 turns 200 into 300 and then 44.
Colour scaled(const Colour& colour, float factor) {
    Colour out = colour;
    for (uint8_t& channel : out.channels)
        channel = lowByteOfTruncated(static_cast<double>(channel) * static_cast<double>(factor));
    return out;
}

} // namespace

uint8_t lowByteOfTruncated(double value) {
    if (!std::isfinite(value))
        return 0;
    // Reduced while still a double, because casting a value outside the byte's range is undefined.
    double low = std::fmod(std::trunc(value), 256.0);
    // fmod keeps the sign: -10.7 is truncated to -10 and becomes 246 here.
    if (low < 0)
        low += 256.0;
    return static_cast<uint8_t>(low);
}

void nativeSubtractColours(UObject*, Frame& frame, void* result) {
    const Colour a = vm::readParameter<Colour>(frame);
    const Colour b = vm::readParameter<Colour>(frame);
    frame.endParameters();
    vm::storeResult(result, combine(a, b, [](int x, int y) { return x - y; }));
}

void nativeAddColours(UObject*, Frame& frame, void* result) {
    const Colour a = vm::readParameter<Colour>(frame);
    const Colour b = vm::readParameter<Colour>(frame);
    frame.endParameters();
    vm::storeResult(result, combine(a, b, [](int x, int y) { return x + y; }));
}

// The factor is read before the colour here and after it in nativeScaleColourLast, since reads
// consume the parameters in order.
void nativeScaleColourFirst(UObject*, Frame& frame, void* result) {
    const float factor = vm::readParameter<float>(frame);
    const Colour colour = vm::readParameter<Colour>(frame);
    frame.endParameters();
    vm::storeResult(result, scaled(colour, factor));
}

void nativeScaleColourLast(UObject*, Frame& frame, void* result) {
    const Colour colour = vm::readParameter<Colour>(frame);
    const float factor = vm::readParameter<float>(frame);
    frame.endParameters();
    vm::storeResult(result, scaled(colour, factor));
}

} // namespace hv::natives
