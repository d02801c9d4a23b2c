// The fused rotator operators: the operands read in the native's order, an in-place operand changed
// where it names a variable that holds a rotator (as readInPlace finds it), the results those of the
// system natives (VectorMath.h).

#include "vm/VerifiedRotators.h"

#include "core/TokenCodes.h"
#include "core/Vector.h"
#include "core/VectorMath.h"
#include "vm/ExpressionGuard.h"
#include "vm/VerifiedOperands.h"
#include "vm/VerifiedOps.h"
#include "vm/VmGlobals.h"
#include "vm/system/NativeParameters.h"
#include "vm/system/NativeTable.h"

#include <cstring>

namespace hv::verified {

namespace {

// Each pair is a native's index and its operation. The two scale forms differ in the side of the
// float: 287 takes it second, 288 first. The in-place operations are told apart below by
// `operation >= RotatorScaleAssign`, so the enumeration must keep them, and no other rotator
// operation, from that value on.
constexpr FusedNative rotatorNatives[] = {
    {142, RotatorEqual},       {203, RotatorNotEqual},     {287, RotatorScale},
    {288, RotatorScaleLeft},   {289, RotatorDivide},       {316, RotatorAdd},
    {317, RotatorSubtract},    {290, RotatorScaleAssign},  {291, RotatorDivideAssign},
    {318, RotatorAddAssign},   {319, RotatorSubtractAssign},
};

ResultType operandType(bool isFloat) {
    return ResultType::bytes(isFloat ? sizeof(float) : sizeof(Rotator));
}

bool floatFirst(uint8_t operation) {
    return operation == RotatorScaleLeft;
}

bool floatSecond(uint8_t operation) {
    return operation == RotatorScale || operation == RotatorDivide || operation == RotatorScaleAssign ||
           operation == RotatorDivideAssign;
}

// `r` is the rotator operand whichever side it stood on, and `operand` the raw bytes of the other:
// a Rotator for the add and subtract forms, a float for the rest. The comparisons must not come
// here, as they would be taken for a scale; fusedRotator returns before the call.
Rotator rotatorResult(uint8_t operation, const Rotator& r, const uint8_t* operand) {
    if (operation == RotatorAdd || operation == RotatorAddAssign || operation == RotatorSubtract ||
        operation == RotatorSubtractAssign) {
        Rotator s;
        std::memcpy(&s, operand, sizeof s);
        return operation == RotatorAdd || operation == RotatorAddAssign ? addRotators(r, s) : subtractRotators(r, s);
    }
    float f;
    std::memcpy(&f, operand, sizeof f);
    return operation == RotatorDivide || operation == RotatorDivideAssign ? divideRotator(r, f) : scaleRotator(r, f);
}

// An operand as readOperandAt reads it, a rotator local copied in one fixed-size step.
[[gnu::always_inline]] inline void readRotatorOperand(const VerifiedOp* sub, const uint8_t* at,
                                                      const ResultType& type, Frame& frame, uint8_t* value) {
    // The short path holds only while the frame stands exactly at the operand's verified position;
    // in other cases readOperandAt does the work.
    if (frame.code == at && sub && sub->run == localVariable && sub->copySize == sizeof(Rotator) &&
        directHolds(*sub)) {
        frame.code = sub->next;
        // The local is named, not just copied, because fusedRotator looks at the frame's lvalue
        // after its first operand.
        std::memcpy(value, nameLocal(*sub, frame), sizeof(Rotator));
        return;
    }
    readOperandAt(sub, at, type, frame, value);
}

} // namespace

uint8_t rotatorOperation(uint32_t nativeIndex, NativeFunction native) {
    return fusedOperationIn(rotatorNatives, vm::vectorNatives(), nativeIndex, native);
}

// Makes `op` a fusedRotator when both operands are verified, each writes a value, and the
// parameter list closes right after the second. The operation decides the operand types:
// RotatorScaleLeft expects a float and then a rotator, RotatorScale the reverse. Nothing in `op`
// is written until the last test has passed, so an early return leaves it as it was.
void fuseRotator(VerifiedOp& op, const std::vector<uint8_t>& code, size_t args, uint8_t operation,
                 const OperandAt& operandAt) {
    const ResultType aType = operandType(floatFirst(operation));
    const ResultType bType = operandType(floatSecond(operation));
    const VerifiedOp* a = operandAt(args, aType);
    if (!a || !a->next || a->writesNothing)
        return;
    const bool inPlace = operation >= RotatorScaleAssign;
    // The in-place operand is looked for past these prefixes, which are not verified.
    if (inPlace && (a->token == token::Skip || a->token == token::OneBytePrefix || a->token == token::BoolVariable))
        return;
    // The second operand starts where the first one's code ends, which may be the end of the code,
    // hence the bounds test before the lookup.
    const auto bOffset = static_cast<size_t>(a->next - code.data());
    const VerifiedOp* b = bOffset < code.size() ? operandAt(bOffset, bType) : nullptr;
    if (!b || !b->next || b->writesNothing)
        return;
    const auto end = static_cast<size_t>(b->next - code.data());
    if (end >= code.size() || code[end] != token::EndOfParameters)
        return;
    op.a = op.direct[0] = a;
    op.aAt = a->at;
    op.aType = aType;
    op.b = op.direct[1] = b;
    op.bAt = b->at;
    op.bType = bType;
    if (inPlace) {
        // Past the prefixes left out above the token is the operand's own, kept by the op's comparison.
        op.aNamesVariable = vm::tokenNamesVariable(a->token);
        op.lvalueProperty = a->property;
        // Worked out once for the property known now; the handler asks variableHolds again only
        // when the frame names a different property.
        op.lvalueHolds = vm::variableHolds(a->property, aType);
    }
    op.operation = operation;
    // Steps over the closing token: with `end` at 40, execution goes on at 41.
    op.next = code.data() + end + 1;
    op.run = fusedRotator;
}

void fusedRotator(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    // A new table version alone does not end the fused form; the checked path is taken only when
    // nativeStillHolds also says no.
    if (op.nativeSeen != nativeTableVersion && !nativeStillHolds(op)) {
        runOpChecked(op, frame, object, result, type);
        return;
    }
    enterFusedNative(op, object);
    ExpressionLevel level;
    const uint8_t operation = op.operation;
    const bool inPlace = operation >= RotatorScaleAssign;
    alignas(8) uint8_t a[sizeof(Rotator)] = {};
    alignas(8) uint8_t b[sizeof(Rotator)] = {};
    frame.code = op.args;
    // As an in-place operand is read: the variable it names when that holds a rotator, else its value.
    const bool namesVariable = inPlace && op.aNamesVariable;
    // Cleared so that an address found after the first read comes from that operand and not from
    // an earlier expression.
    if (inPlace)
        frame.lvalueAddress = nullptr;
    readRotatorOperand(op.a, op.aAt, op.aType, frame, a);
    // The target is settled before the second operand is read, since that read can replace the
    // frame's lvalue. With no fitting variable it stays the local buffer, so the operation changes
    // only a copy but still gives its result.
    uint8_t* target = a;
    if (namesVariable && frame.lvalueAddress &&
        (frame.lvalueProperty == op.lvalueProperty ? op.lvalueHolds
                                                   : vm::variableHolds(frame.lvalueProperty, op.aType)))
        target = static_cast<uint8_t*>(frame.lvalueAddress);
    readRotatorOperand(op.b, op.bAt, op.bType, frame, b);
    endOperands(frame, op.next);
    if (operation == RotatorEqual || operation == RotatorNotEqual) {
        const bool same = std::memcmp(a, b, sizeof(Rotator)) == 0;
        // For two equal rotators `same` is true, which gives 1 for RotatorEqual and 0 for
        // RotatorNotEqual.
        const uint32_t truth = same == (operation == RotatorEqual) ? 1u : 0u;
        if (result)
            std::memcpy(result, &truth, sizeof truth);
        return;
    }
    Rotator r;
    // An in-place variable is loaded only now, after the second operand has run, so a change which
    // that operand made to it counts: if it sets the variable to S and yields T, RotatorAddAssign
    // stores S plus T. For RotatorScaleLeft the rotator is in `b` and the float in `a`.
    std::memcpy(&r, floatFirst(operation) ? b : target, sizeof r);
    const Rotator value = rotatorResult(operation, r, floatFirst(operation) ? a : b);
    if (inPlace)
        std::memcpy(target, &value, sizeof value);
    if (result)
        std::memcpy(result, &value, sizeof value);
}

} // namespace hv::verified
