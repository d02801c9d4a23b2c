// The float operators and mathematical functions, in single precision.

#include "core/FloatMath.h"
#include "vm/system/NativeTable.h"
#include "vm/system/NativeTemplates.h"
#include "vm/system/RandomSource.h"

#include <cmath>

namespace hv::vm {
namespace {

using F = float;

// Each row carries its own native number, so the position means nothing: 210 stands between 181
// and 182. The lambdas take F, which makes std::pow, std::sin and the like pick their float
// overloads, so nothing is widened to double. Comparisons return bool, not F. Native 180 compares
// exactly, while 210 goes through floatAboutEqual. In 182 to 185 the lambda gets the old value as
// a copy and only returns the new one, leaving the store to assignNative.
const NumberedNative floatTable[] = {
    {169, unaryNative<F, floatNegate>},
    {170, binaryNative<F, F, [](F a, F b) { return std::pow(a, b); }>},
    {171, binaryNative<F, F, [](F a, F b) { return a * b; }>},
    {172, binaryNative<F, F, [](F a, F b) { return a / b; }>},
    {173, binaryNative<F, F, floatRemainder>},
    {174, binaryNative<F, F, [](F a, F b) { return a + b; }>},
    {175, binaryNative<F, F, [](F a, F b) { return a - b; }>},
    {176, binaryNative<F, F, [](F a, F b) { return a < b; }>},
    {177, binaryNative<F, F, [](F a, F b) { return (a > b); }>},
    {178, binaryNative<F, F, [](F a, F b) { return a <= b; }>},
    {179, binaryNative<F, F, [](F a, F b) { return (a >= b); }>},
    {180, binaryNative<F, F, [](F a, F b) { return a == b; }>},
    {181, binaryNative<F, F, [](F a, F b) { return a != b; }>},
    {210, binaryNative<F, F, floatAboutEqual>},
    {182, assignNative<F, F, [](F v, F b) { return v * b; }>},
    {183, assignNative<F, F, [](F v, F b) { return v / b; }>},
    {184, assignNative<F, F, [](F v, F b) { return v + b; }>},
    {185, assignNative<F, F, [](F v, F b) { return v - b; }>},
    {186, unaryNative<F, floatAbs>},
    {187, unaryNative<F, [](F x) { return std::sin(x); }>},
    {188, unaryNative<F, [](F x) { return std::cos(x); }>},
    {189, unaryNative<F, [](F x) { return std::tan(x); }>},
    {190, unaryNative<F, [](F x) { return std::atan(x); }>},
    {191, unaryNative<F, [](F x) { return std::exp(x); }>},
    {192, unaryNative<F, [](F x) { return std::log(x); }>},
    {193, unaryNative<F, floatSqrt>},
    {194, unaryNative<F, [](F x) { return x * x; }>},
    {195, nullaryNative<F, randomUnitFloat>},
    {244, binaryNative<F, F, floatMin>},
    {245, binaryNative<F, F, floatMax>},
    {246, ternaryNative<F, F, F, floatClamp>},
    {247, ternaryNative<F, F, F, floatLerp>},
    {248, ternaryNative<F, F, F, floatSmerp>},
};

} // namespace

// Returns a view of the static array, not a copy, so it stays valid while the program runs. The
// length comes from the array's type: a new row needs no count changed.
std::span<const NumberedNative> floatNatives() {
    return floatTable;
}

} // namespace hv::vm
