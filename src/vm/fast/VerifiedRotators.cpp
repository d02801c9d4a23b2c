// The fused rotator operators: the operands read in the native's order, an in-place operand changed
// where it names a variable that holds a rotator (as readInPlace finds it), the results those of the
// system natives (VectorMath.h).

#include "vm/fast/VerifiedRotators.h"

#include "core/IntMath.h"
#include "core/TokenCodes.h"
#include "core/Vector.h"
#include "core/VectorMath.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/VerifiedOperands.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedWordTrees.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/system/NativeParameters.h"
#include "vm/system/NativeTable.h"

#include <cstring>

namespace hv::verified {

namespace {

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

// A rotator's bytes are read and written one component at a time, in the widths of the components: a read
// wider than the writes before it would wait for them to reach the cache.
[[gnu::always_inline]] inline int32_t rotatorComponent(const uint8_t* rotator, size_t i) {
    int32_t value;
    std::memcpy(&value, rotator + i * sizeof value, sizeof value);
    return value;
}

[[gnu::always_inline]] inline void setRotatorComponent(uint8_t* rotator, size_t i, int32_t value) {
    std::memcpy(rotator + i * sizeof value, &value, sizeof value);
}

[[gnu::always_inline]] inline bool sameRotator(const uint8_t* a, const uint8_t* b) {
    return rotatorComponent(a, 0) == rotatorComponent(b, 0) &&
           rotatorComponent(a, 1) == rotatorComponent(b, 1) &&
           rotatorComponent(a, 2) == rotatorComponent(b, 2);
}

[[gnu::always_inline]] inline void copyRotator(uint8_t* to, const uint8_t* from) {
    for (size_t i = 0; i < 3; ++i)
        setRotatorComponent(to, i, rotatorComponent(from, i));
}

// The rotator operator's value into `out` (12 bytes), from its operands' bytes in the native's order: the
// sums and differences wrap around as the natives' do.
[[gnu::always_inline]] inline void rotatorValue(uint8_t operation, const uint8_t* a, const uint8_t* b, uint8_t* out) {
    if (operation == RotatorAdd || operation == RotatorAddAssign || operation == RotatorSubtract ||
        operation == RotatorSubtractAssign) {
        // Component by component, each read before it is written: `out` may be an operand.
        const bool add = operation == RotatorAdd || operation == RotatorAddAssign;
        for (size_t i = 0; i < 3; ++i) {
            const int32_t x = rotatorComponent(a, i);
            const int32_t y = rotatorComponent(b, i);
            setRotatorComponent(out, i, add ? intAdd(x, y) : intSubtract(x, y));
        }
        return;
    }
    const bool left = floatFirst(operation);
    const uint8_t* rotator = left ? b : a;
    const Rotator r{rotatorComponent(rotator, 0), rotatorComponent(rotator, 1), rotatorComponent(rotator, 2)};
    float f;
    std::memcpy(&f, left ? a : b, sizeof f);
    const Rotator value =
        operation == RotatorDivide || operation == RotatorDivideAssign ? divideRotator(r, f) : scaleRotator(r, f);
    setRotatorComponent(out, 0, value.pitch);
    setRotatorComponent(out, 1, value.yaw);
    setRotatorComponent(out, 2, value.roll);
}

// An operand as readOperandAt reads it, a rotator local copied in one fixed-size step.
[[gnu::always_inline]] inline void readRotatorOperand(const VerifiedOp* sub, const uint8_t* at,
                                                      const ResultType& type, Frame& frame, uint8_t* value) {
    if (frame.code == at && sub && sub->run == localVariable && sub->copySize == sizeof(Rotator) &&
        directHolds(*sub)) {
        frame.code = sub->next;
        std::memcpy(value, nameLocal(*sub, frame), sizeof(Rotator));
        return;
    }
    readOperandAt(sub, at, type, frame, value);
}

// The bytes of an operand of a rotator tree's step that is no slot, local or constant: an int local as
// float converted into `scratch`, or a leaf read in place, noting it as the lvalue to name where `names`;
// null where the holder does not hold the leaf as verified or an index lies out of bounds.
[[gnu::noinline]] const uint8_t* otherOperand(uint8_t kind, int32_t word, const VerifiedOp* leaf, bool names,
                                              Frame& frame, float& scratch, uint8_t*& named,
                                              uint8_t*& namedBase, UProperty*& namedProperty) {
    if (kind == WordStep::LocalIntFloat) {
        int32_t from;
        std::memcpy(&from, frame.locals + word, sizeof from);
        scratch = static_cast<float>(from);
        return reinterpret_cast<const uint8_t*>(&scratch);
    }
    uint8_t* base = nullptr;
    UProperty* property = nullptr;
    uint8_t* address = placedLeaf(kind, *leaf, frame, base, property);
    if (address && names) {
        named = address;
        namedBase = base;
        namedProperty = property;
    }
    return address;
}

// A rotator tree (TreePayload) through its flat steps, while no trace line is due: each native it
// enters and each leaf that names itself leave the VM record and the frame's lvalue as the dispatching way
// leaves them, the position after the op. False, with nothing observable done, where the dispatching way
// would do more (a native replaced, a holder that does not hold a variable, an index out of bounds).
// `OneStep`: the tree is one operator on two leaves, which needs no slots.
template <bool OneStep>
[[gnu::always_inline]] inline bool rotatorTreeRan(const VerifiedOp& op, Frame& frame, void* result) {
    const TreePayload& tree = op.tree();
    if (tree.wordNativesSeen != vm::codeGeneration.natives) {
        if (!treeNativesConfirmed(op, fusedRotator))
            return false;
        tree.wordNativesSeen = vm::codeGeneration.natives;
    }
    // Left unset: each step writes its slot before a later one reads it.
    alignas(4) uint8_t slots[(OneStep ? 1 : maxWordSteps) * sizeof(Rotator)];
    // Slots, locals and constants lie at their kind's base (WordStep::aAt).
    const uintptr_t bases[3] = {reinterpret_cast<uintptr_t>(slots), reinterpret_cast<uintptr_t>(frame.locals), 0};
    uint8_t* named = nullptr;
    uint8_t* namedBase = nullptr;
    UProperty* namedProperty = nullptr;
    float aScratch, bScratch;
    const WordStep* step = tree.wordSteps;
    const WordStep* const last = step + tree.wordStepCount - 1;
    uint8_t* slot = slots;
    const uint8_t* a;
    const uint8_t* b;
    for (;; ++step, slot += sizeof(Rotator)) {
        if (step->aKind <= WordStep::Constant) [[likely]]
            a = reinterpret_cast<const uint8_t*>(bases[step->aKind] + step->aAt);
        else if (!(a = otherOperand(step->aKind, step->aWord, step->aOp, step->names & 1u, frame, aScratch, named,
                                    namedBase, namedProperty)))
            return false;
        if (step->bKind <= WordStep::Constant) [[likely]]
            b = reinterpret_cast<const uint8_t*>(bases[step->bKind] + step->bAt);
        else if (!(b = otherOperand(step->bKind, step->bWord, step->bOp, step->names & 2u, frame, bScratch, named,
                                    namedBase, namedProperty)))
            return false;
        if (OneStep || step == last)
            break;
        rotatorValue(step->operation, a, b, slot);
    }
    // The operator the tree begins with: a comparison, a value, or a change of its first operand in place.
    const uint8_t operation = op.fused().operation;
    if (operation == RotatorEqual || operation == RotatorNotEqual) {
        const bool same = sameRotator(a, b);
        const uint32_t truth = same == (operation == RotatorEqual) ? 1u : 0u;
        if (result)
            std::memcpy(result, &truth, sizeof truth);
    } else if (operation >= RotatorScaleAssign) {
        auto* target = const_cast<uint8_t*>(a);
        rotatorValue(operation, a, b, target);
        if (result)
            copyRotator(static_cast<uint8_t*>(result), target);
    } else {
        rotatorValue(operation, a, b, slot);
        if (result)
            copyRotator(static_cast<uint8_t*>(result), slot);
    }
    if (tree.treeNamesOffset >= 0)
        nameLocalAt(frame, static_cast<size_t>(tree.treeNamesOffset), tree.treeNamesProperty);
    else if (named) {
        frame.lvalueAddress = named;
        frame.lvalueBase = namedBase;
        frame.lvalueProperty = namedProperty;
    }
    vmGlobals().currentNative = tree.wordLastNative;
    frame.code = op.next;
    return true;
}

void runRotatorOperands(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                        const ResultType& type);

// The tree through its steps, or where it would do more its operands one by one.
template <bool OneStep>
[[gnu::noinline]] void runRotatorTree(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                      const ResultType& type) {
    if (!rotatorTreeRan<OneStep>(op, frame, result))
        runRotatorOperands(op, frame, object, result, type);
}

} // namespace

uint8_t rotatorOperation(uint32_t nativeIndex, NativeFunction native) {
    return fusedOperationIn(rotatorNatives, vm::vectorNatives(), nativeIndex, native);
}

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
    OperatorPayload& operands = op.holdFused();
    if (inPlace) {
        // Past the prefixes left out above the token is the operand's own, kept by the op's comparison.
        operands.aNamesVariable = vm::tokenNamesVariable(a->token);
        operands.lvalueProperty = a->property;
        operands.lvalueHolds = vm::variableHolds(a->property, aType);
    }
    operands.operation = operation;
    op.next = code.data() + end + 1;
    op.run = fusedRotator;
    markRotatorTree(op);
}

namespace {

// The operator with its operands read one by one, as their handlers read them.
[[gnu::noinline]] void runRotatorOperands(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                          const ResultType& type) {
    if (op.fused().nativeSeen != vm::codeGeneration.natives && !nativeStillHolds(op)) {
        runOpChecked(op, frame, object, result, type);
        return;
    }
    enterFusedNative(op, object);
    ExpressionLevel level;
    const uint8_t operation = op.fused().operation;
    const bool inPlace = operation >= RotatorScaleAssign;
    alignas(8) uint8_t a[sizeof(Rotator)] = {};
    alignas(8) uint8_t b[sizeof(Rotator)] = {};
    frame.code = op.args;
    // As an in-place operand is read: the variable it names when that holds a rotator, else its value.
    const bool namesVariable = inPlace && op.fused().aNamesVariable;
    if (inPlace)
        frame.lvalueAddress = nullptr;
    readRotatorOperand(op.a, op.aAt, op.aType, frame, a);
    uint8_t* target = a;
    if (namesVariable && frame.lvalueAddress &&
        (frame.lvalueProperty == op.fused().lvalueProperty
             ? op.fused().lvalueHolds
             : vm::variableHolds(frame.lvalueProperty, op.aType)))
        target = static_cast<uint8_t*>(frame.lvalueAddress);
    readRotatorOperand(op.b, op.bAt, op.bType, frame, b);
    endOperands(frame, op.next);
    if (operation == RotatorEqual || operation == RotatorNotEqual) {
        const bool same = std::memcmp(a, b, sizeof(Rotator)) == 0;
        const uint32_t truth = same == (operation == RotatorEqual) ? 1u : 0u;
        if (result)
            std::memcpy(result, &truth, sizeof truth);
        return;
    }
    alignas(4) uint8_t value[sizeof(Rotator)];
    rotatorValue(operation, floatFirst(operation) ? a : target, b, value);
    if (inPlace)
        std::memcpy(target, value, sizeof value);
    if (result)
        std::memcpy(result, value, sizeof value);
}

} // namespace

void fusedRotator(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (op.holds(OpPayload::Tree) && vm::traceSwitch == 0 && op.layoutCount == structLayoutCount) {
        if (op.tree().wordStepCount == 1)
            runRotatorTree<true>(op, frame, object, result, type);
        else
            runRotatorTree<false>(op, frame, object, result, type);
        return;
    }
    runRotatorOperands(op, frame, object, result, type);
}

} // namespace hv::verified
