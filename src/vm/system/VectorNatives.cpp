// The vector and rotator operators and functions.

#include "core/FloatMath.h"
#include "core/VectorMath.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/system/NativeTable.h"
#include "vm/system/NativeTemplates.h"
#include "vm/system/RandomVectors.h"

namespace hv::vm {
namespace {

using V = Vector;
using R = Rotator;
using F = float;

V scaled(const V& v, F f) {
    return {v.x * f, v.y * f, v.z * f};
}
// Divides each component on its own with no test for zero, so under IEEE arithmetic a zero f gives
// infinities or NaN.
V divided(const V& v, F f) {
    return {v.x / f, v.y / f, v.z / f};
}
V product(const V& a, const V& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
V sum(const V& a, const V& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V difference(const V& a, const V& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// Exact comparison without tolerance: 0 equals -0, and a vector holding a NaN is unequal even to
// itself.
bool vectorsEqual(const V& a, const V& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
// Compares the stored components without normalizing them, so angles a full turn apart count as
// different.
bool rotatorsEqual(const R& a, const R& b) {
    return a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll;
}

// Transposes the matrix whose rows are the three in-place vectors.
void transposeNative(UObject*, Frame& frame, void*) {
    // The parameters are read in the order the script passes them, and endParameters follows the
    // last one.
    V* a = readInPlace<V>(frame);
    V* b = readInPlace<V>(frame);
    V* c = readInPlace<V>(frame);
    frame.endParameters();
    // Copies are taken first because each output mixes all three inputs. Rows (1,2,3), (4,5,6),
    // (7,8,9) become (1,4,7), (2,5,8), (3,6,9); writing a directly would lose 2 and 3 before b and
    // c need them.
    const V ra = *a, rb = *b, rc = *c;
    *a = {ra.x, rb.x, rc.x};
    *b = {ra.y, rb.y, rc.y};
    *c = {ra.z, rb.z, rc.z};
}

// The axes of a rotator into three in-place vectors, as rows or (transposed) as columns.
template <bool transposed> void axesNative(UObject*, Frame& frame, void*) {
    // The rotator comes first and by value; the three vectors after it are the caller's own
    // variables, written through the pointers.
    const R r = readParameter<R>(frame);
    V* a = readInPlace<V>(frame);
    V* b = readInPlace<V>(frame);
    V* c = readInPlace<V>(frame);
    frame.endParameters();
    const RotatorAxes axes = rotatorAxes(r);
    // Transposed, a receives the x components of the three axes, b the y components and c the z
    // components; otherwise each vector receives one whole axis.
    if (transposed) {
        *a = {axes.x.x, axes.y.x, axes.z.x};
        *b = {axes.x.y, axes.y.y, axes.z.y};
        *c = {axes.x.z, axes.y.z, axes.z.z};
    } else {
        *a = axes.x;
        *b = axes.y;
        *c = axes.z;
    }
}

void randomRotatorNative(UObject*, Frame& frame, void* result) {
    // The parameter is optional, and roll is left out when the script omits it.
    const bool withRoll = evalOptionalBool(frame, false);
    frame.endParameters();
    storeResult(result, randomRotator(withRoll));
}

// Pairs each native number with its function. The templates take the operand types in script order
// and do the parameter reading, so the functions above stay plain arithmetic. An operator and its
// assigning form share one function, as 215 and 223 both use sum. Where the float stands on the
// left, as in 213 and 288, a lambda swaps the operands. The numbers are what registration files
// the functions under, so an entry may move within the table but must keep its number.
const NumberedNative vectorTable[] = {
    // vector
    {211, unaryNative<V,
                      [](const V& v) {
                          return V{floatNegate(v.x), floatNegate(v.y), floatNegate(v.z)};
                      }>},
    {212, binaryNative<V, F, scaled>},
    {213, binaryNative<F, V, [](F f, const V& v) { return scaled(v, f); }>},
    {296, binaryNative<V, V, product>},
    {214, binaryNative<V, F, divided>},
    {215, binaryNative<V, V, sum>},
    {216, binaryNative<V, V, difference>},
    {217, binaryNative<V, V, vectorsEqual>},
    {218, binaryNative<V, V, [](const V& a, const V& b) { return !vectorsEqual(a, b); }>},
    {219, binaryNative<V, V, dotProduct>},
    {220, binaryNative<V, V, crossProduct>},
    {221, assignNative<V, F, scaled>},
    {297, assignNative<V, V, product>},
    {222, assignNative<V, F, divided>},
    {223, assignNative<V, V, sum>},
    {224, assignNative<V, V, difference>},
    {225, unaryNative<V, vectorSize>},
    {226, unaryNative<V, unitVector>},
    {227, transposeNative},
    {252, nullaryNative<V, randomUnitVector>},
    {275, binaryNative<V, R, vectorInFrame>},
    {276, binaryNative<V, R, rotateVector>},
    {300, binaryNative<V, V, mirrorVector>},
    // rotator
    {142, binaryNative<R, R, rotatorsEqual>},
    {203, binaryNative<R, R, [](const R& a, const R& b) { return !rotatorsEqual(a, b); }>},
    {287, binaryNative<R, F, scaleRotator>},
    {288, binaryNative<F, R, [](F f, const R& r) { return scaleRotator(r, f); }>},
    {289, binaryNative<R, F, divideRotator>},
    {290, assignNative<R, F, scaleRotator>},
    {291, assignNative<R, F, divideRotator>},
    {316, binaryNative<R, R, addRotators>},
    {317, binaryNative<R, R, subtractRotators>},
    {318, assignNative<R, R, addRotators>},
    {319, assignNative<R, R, subtractRotators>},
    {229, axesNative<false>},
    {230, axesNative<true>},
    {320, randomRotatorNative},
};

// These are registered by class and function name and so carry no number.
const NamedNative namedNatives[] = {
    {"Object", "Normalize", unaryNative<R, normalizeRotator>},
    {"Object", "OrthoRotation", ternaryNative<V, V, V, orthoRotation>},
};

} // namespace

std::span<const NumberedNative> vectorNatives() {
    return vectorTable;
}
std::span<const NamedNative> vectorNamedNatives() {
    return namedNatives;
}

} // namespace hv::vm
