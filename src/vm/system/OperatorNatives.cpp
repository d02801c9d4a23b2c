// The operators of script ints, bytes, bools, names and objects.

#include "core/IntMath.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "vm/interpreter/ValueConversions.h"
#include "vm/ErrorReporting.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/system/NativeTable.h"
#include "vm/system/IntFloatSteps.h"
#include "vm/system/NativeTemplates.h"
#include "vm/system/RandomSource.h"

namespace hv::vm {
namespace {

using I = int32_t;
using B = uint8_t;
using F = float;

// Needs the frame for its warning, which an operation passed to binaryNative does not receive.
void intDivideNative(UObject*, Frame& frame, void* result) {
    const I a = readParameter<I>(frame);
    const I b = readParameter<I>(frame);
    frame.endParameters();
    // Both operands are read and the list is closed before this test, so the early return leaves
    // the frame behind the call. 7 / 0 warns and gives 0.
    if (b == 0) {
        scriptWarning(frame, "divide by zero");
        storeResult(result, I{0});
        return;
    }
    storeResult(result, intDivide(a, b));
}

// A zero divisor keeps the variable and gives no warning, unlike the int division. Otherwise the
// quotient is truncated: 200 / 7 gives 28.
B byteDivide(B variable, B b) {
    return b == 0 ? variable : static_cast<B>(variable / b);
}

// && and ||: with a skip token and a deciding left operand the right operand is passed over unevaluated.
template <bool deciding> void shortCircuitNative(UObject*, Frame& frame, void* result) {
    // The template argument is the left value that settles the result: false for &&, true for ||.
    const bool a = evalBool(frame);
    const uint16_t skip = frame.peekSkip();
    // For false && x the left operand equals the deciding false, so x is passed over; for true &&
    // x it does not, and x is evaluated below.
    if (skip != 0 && a == deciding) {
        // This path does not call endParameters, so the skip has to carry the frame past the end
        // of the parameter list as well.
        frame.skip(skip);
        storeResult(result, deciding);
        return;
    }
    const bool b = evalBool(frame);
    frame.endParameters();
    // Reached with a deciding left operand too when there is no skip distance; both sides have
    // then been evaluated and their side effects have happened.
    storeResult(result, deciding ? (a || b) : (a && b));
}

// stepNative calls its operation with the old value alone, so these wrappers fix the second
// operand at 1.
constexpr I increment(I v) {
    return intAdd(v, 1);
}
constexpr I decrement(I v) {
    return intSubtract(v, 1);
}
constexpr B incrementByte(B v) {
    return byteAdd(v, 1);
}
constexpr B decrementByte(B v) {
    return byteSubtract(v, 1);
}

// Comparisons return bool and are stored as 32-bit 0 or 1; arithmetic results are stored in the
// operand's own type, so a byte operator writes one byte. For the step operators the last argument
// picks the result: from 5, 163 stores 6 and answers 6, while 165 stores 6 and answers 5.
const NumberedNative operatorTable[] = {
    // int
    {143, unaryNative<I, intNegate>},
    {141, unaryNative<I, intComplement>},
    {144, binaryNative<I, I, intMultiply>},
    {145, intDivideNative},
    {146, binaryNative<I, I, intAdd>},
    {147, binaryNative<I, I, intSubtract>},
    {148, binaryNative<I, I, intShiftLeft>},
    {149, binaryNative<I, I, intShiftRight>},
    {196, binaryNative<I, I, intShiftRightLogical>},
    {150, binaryNative<I, I, [](I a, I b) { return a < b; }>},
    {151, binaryNative<I, I, [](I a, I b) { return (a > b); }>},
    {152, binaryNative<I, I, [](I a, I b) { return a <= b; }>},
    {153, binaryNative<I, I, [](I a, I b) { return (a >= b); }>},
    {154, binaryNative<I, I, [](I a, I b) { return a == b; }>},
    {155, binaryNative<I, I, [](I a, I b) { return a != b; }>},
    {156, binaryNative<I, I, [](I a, I b) { return a & b; }>},
    {157, binaryNative<I, I, [](I a, I b) { return a ^ b; }>},
    {158, binaryNative<I, I, [](I a, I b) { return a | b; }>},
    {159, assignNative<I, F, intTimesFloat>},
    {160, assignNative<I, F, intByFloat>},
    {161, assignNative<I, I, intAdd>},
    {162, assignNative<I, I, intSubtract>},
    {163, stepNative<I, increment, false>},
    {164, stepNative<I, decrement, false>},
    {165, stepNative<I, increment, true>},
    {166, stepNative<I, decrement, true>},
    {167, unaryNative<I, randomInt>},
    {249, binaryNative<I, I, intMin>},
    {250, binaryNative<I, I, intMax>},
    {251, ternaryNative<I, I, I, intClamp>},
    // byte, in place
    {133, assignNative<B, B, byteMultiply>},
    {134, assignNative<B, B, byteDivide>},
    {135, assignNative<B, B, byteAdd>},
    {136, assignNative<B, B, byteSubtract>},
    {137, stepNative<B, incrementByte, false>},
    {138, stepNative<B, decrementByte, false>},
    {139, stepNative<B, incrementByte, true>},
    {140, stepNative<B, decrementByte, true>},
    // bool
    {129, unaryNative<bool, [](bool a) { return !a; }>},
    {130, shortCircuitNative<false>},
    {131, binaryNative<bool, bool, [](bool a, bool b) { return a != b; }>},
    {132, shortCircuitNative<true>},
    {242, binaryNative<bool, bool, [](bool a, bool b) { return a == b; }>},
    {243, binaryNative<bool, bool, [](bool a, bool b) { return a != b; }>},
    // name and object identity
    {254, binaryNative<Name, Name, [](Name a, Name b) { return a == b; }>},
    {255, binaryNative<Name, Name, [](Name a, Name b) { return a != b; }>},
    {114, binaryNative<UObject*, UObject*, [](UObject* a, UObject* b) { return a == b; }>},
    {119, binaryNative<UObject*, UObject*, [](UObject* a, UObject* b) { return a != b; }>},
};

} // namespace

std::span<const NumberedNative> operatorNatives() {
    return operatorTable;
}

} // namespace hv::vm
