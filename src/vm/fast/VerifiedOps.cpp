// The handlers of verified expressions. Each does what the checked token handler does for code that
// passed its checks, in the same order and with the same effects on the frame and the VM record; the
// checks themselves were done once by the verifier.
// The count of expression levels (ExpressionGuard.h) is kept as the checked way keeps it: a handler begins
// with the count at the level above its own and raises it by one while it runs what may count further (a
// sub-expression through a handler, a call, a native, the checked way); what it reads inline needs none.

#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedConversions.h"
#include "vm/fast/VerifiedLocals.h"
#include "vm/fast/VerifiedRotators.h"
#include "vm/fast/VerifiedWordTrees.h"

#include "core/BytecodeError.h"
#include "core/Name.h"
#include "core/StateFrame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/CallGuards.h"
#include "vm/Conversions.h"
#include "vm/ErrorReporting.h"
#include "vm/ExpressionGuard.h"
#include "vm/Interpreter.h"
#include "vm/LocalsArena.h"
#include "vm/NativeWatch.h"
#include "vm/fast/PreparedCode.h"
#include "vm/Probes.h"
#include "vm/RunCode.h"
#include "vm/StorageTypes.h"
#include "vm/Tokens.h"
#include "vm/VmGlobals.h"
#include "core/FloatMath.h"
#include "core/Vector.h"
#include "core/VectorMath.h"
#include "core/IntMath.h"
#include "vm/CodeGeneration.h"
#include "vm/system/IntFloatSteps.h"
#include "vm/system/NativeParameters.h"
#include "vm/system/NativeTable.h"

#include <array>
#include <bit>
#include <type_traits>
#include <cstring>
#include <string>
#include <utility>

namespace hv::verified {

using vm::codeGeneration;

namespace {

constexpr int32_t runawayLimit = 10000000;

// Runs the expression the checked way, from its token.
void runChecked(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    frame.code = op.at;
    stepFrameChecked(frame, object, result, type);
}

// The property block of `holder` when it holds the instance or default variable as verified: the property
// where it was, inside the block, and the holder's class that of the last holder or one extending the
// class that laid the property out. Null otherwise.
// Found again for the holder it was last found for while a statement loop ran, at the same foreign run
// count, it needs no check: only a foreign run, or the host once the outermost loop has ended (which counts
// as one), may free the holder, give it another block or class, or lay the property out anew. For another
// holder of the class last found at that count, the property's place is known: only the holder's block is
// checked.
[[gnu::always_inline]] inline uint8_t* memberBlockChecked(const VerifiedOp& op, const UObject* holder) {
    if (!holder || !holder->propertyBlock || op.extent > holder->propertyBlockSize - op.offset)
        return nullptr;
    if (holder->objectClass == op.blockClass && op.classSeen == codeGeneration.foreignRuns)
        return holder->propertyBlock;
    if (!holder->objectClass || op.property->offset != op.offset)
        return nullptr;
    if (holder->objectClass != op.holderClass) [[unlikely]] {
        if (!holder->objectClass->isChildOf(op.owner))
            return nullptr;
        op.holderClass = holder->objectClass;
    }
    if (codeGeneration.statementLoops > 0) {
        op.blockHolder = holder;
        op.blockSeen = codeGeneration.foreignRuns;
        op.blockClass = holder->objectClass;
        op.classSeen = codeGeneration.foreignRuns;
    }
    return holder->propertyBlock;
}

[[gnu::always_inline]] inline uint8_t* memberBlock(const VerifiedOp& op, const UObject* holder) {
    if (holder == op.blockHolder && op.blockSeen == codeGeneration.foreignRuns) [[likely]]
        return holder->propertyBlock;
    return memberBlockChecked(op, holder);
}

// Names the member of `holder` as the frame's lvalue and copies it to the result when wanted; false, with
// nothing done, when the holder does not hold it as verified.
[[gnu::always_inline]] inline bool readMember(const VerifiedOp& op, Frame& frame, const UObject* holder,
                                              void* result) {
    uint8_t* block = memberBlock(op, holder);
    if (!block)
        return false;
    frame.code = op.next;
    uint8_t* address = block + op.offset;
    frame.lvalueAddress = address;
    frame.lvalueBase = address;
    frame.lvalueProperty = op.property;
    copyVariable(op, address, result);
    return true;
}

// An index past either end of the array: warned of and moved to the nearest element, as on the checked way;
// an array of no elements is a fault.
[[gnu::noinline, gnu::cold]] int32_t boundIndex(const Frame& frame, int32_t index, int32_t count) {
    if (count < 1)
        throwInvalidOperand(frame, token::ArrayElement);
    vm::scriptWarning(frame, "array index out of bounds " + std::to_string(index) + "/" + std::to_string(count));
    return index < 0 ? 0 : count - 1;
}

// An element of a fixed array local, or instance variable of `object`, by an int local, in one step: names
// the element as the frame's lvalue and copies it to the result when wanted, leaving the position and the
// lvalue as the checked way does. False, with nothing done, for other indices and arrays, and where the
// object does not hold the array as verified.
[[gnu::always_inline]] inline bool readElement(const VerifiedOp& op, Frame& frame, const UObject* object,
                                               void* result) {
    const VerifiedOp& indexOp = *op.a;
    const VerifiedOp& array = *op.b;
    if (indexOp.run != localVariable || indexOp.copySize != 4)
        return false;
    uint8_t* first = nullptr;
    if (array.run == instanceVariable) {
        uint8_t* block = memberBlock(array, object);
        if (!block)
            return false;
        first = block + array.offset;
    } else if (array.run == localVariable) {
        first = frame.locals + array.offset;
    } else {
        return false;
    }
    int32_t index;
    std::memcpy(&index, frame.locals + indexOp.offset, sizeof index);
    frame.code = array.next;
    frame.lvalueAddress = first;
    frame.lvalueBase = first;
    frame.lvalueProperty = array.property;
    const int32_t count = array.property->arrayDim;
    if (index < 0 || index >= count) [[unlikely]]
        index = boundIndex(frame, index, count);
    uint8_t* address = first + static_cast<int64_t>(index) * op.extent;
    frame.lvalueAddress = address;
    copyVariable(op, address, result);
    return true;
}

[[gnu::always_inline]] inline void runFused(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                            const ResultType& type, int unraised = 0);

// A sub-expression whose bytes the op's own comparison covered, against the frame's object.
inline void runDirect(const VerifiedOp& child, Frame& frame, void* result, const ResultType& type) {
    // The common conditions and operands are called directly, so that they are inlined here.
    if (child.run == fusedBinary)
        runFused(child, frame, frame.object, result, type);
    else if (child.run == localVariable)
        readLocal(child, frame, result);
    else if (child.run == conversion)
        conversion(child, frame, frame.object, result, type);
    else
        child.run(child, frame, frame.object, result, type);
}

// The child's bytes and layouts as verified, kept while the foreign run count stays where a statement loop
// runs (only a foreign run, or the host once the outermost loop has ended, changes code or layouts).
[[gnu::noinline]] bool childHolds(const VerifiedOp& child) {
    if (child.layoutCount != structLayoutCount || !intact(child))
        return false;
    if (codeGeneration.statementLoops > 0)
        child.childSeen = codeGeneration.foreignRuns;
    return true;
}

// A sub-expression against the frame's object: verified when it was and the layouts it was verified
// against still hold, else the checked way at its position.
inline void evalChild(const VerifiedOp* child, const uint8_t* at, const ResultType& type, Frame& frame,
                      void* result) {
    if (child && (child->childSeen == codeGeneration.foreignRuns || childHolds(*child))) {
        runDirect(*child, frame, result, type);
        return;
    }
    frame.code = at;
    stepFrame(frame, frame.object, result, type);
}

// An operand of a fused native with a fixed end, into its 32-bit value; the common ones are called
// directly, so that they are inlined here.
inline void readOperand(const VerifiedOp& operand, Frame& frame, void* value) {
    if (operand.run == localVariable)
        readLocal(operand, frame, value);
    else if (operand.run == instanceVariable)
        instanceVariable(operand, frame, frame.object, value, ResultType::bytes(4));
    else if (operand.run == arrayElement)
        arrayElement(operand, frame, frame.object, value, ResultType::bytes(4));
    else if (operand.run == conversion)
        conversion(operand, frame, frame.object, value, ResultType::bytes(4));
    else
        operand.run(operand, frame, frame.object, value, ResultType::bytes(4));
}

// The runaway check at its limit: the critical error is raised at the jump's own level, as on the checked
// way. Out of line, as are the other raises of the count on the way of a loop statement, so that the loop
// keeps no state across them.
[[gnu::noinline, gnu::cold]] void countJumpRaised(Frame& frame) {
    ExpressionLevel level;
    tokens::countJump(frame);
}

[[gnu::noinline, gnu::cold]] void runCheckedRaised(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                                   const ResultType& type, int levels) {
    ExpressionLevel level(levels);
    runChecked(op, frame, object, result, type);
}

inline void countJump(const VerifiedOp& op, Frame& frame) {
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount < runawayLimit) {
        ++vm.runawayCount;
        return;
    }
    frame.code = op.at + 1;
    countJumpRaised(frame);
}

} // namespace

[[gnu::noinline]] bool nativeConfirmed(uint32_t index, NativeFunction native, const UFunction* function,
                                       uint64_t& seen) {
    const VmGlobals& vm = vmGlobals();
    if (vm.natives[index] != native || vm.nativeFunctions[index] != function)
        return false;
    seen = codeGeneration.natives;
    return true;
}

bool treeNativesConfirmed(const VerifiedOp& op, VerifiedHandler node) {
    if (!nativeConfirmed(op.nativeIndex, op.native, op.function, op.nativeSeen))
        return false;
    for (const VerifiedOp* operand : {op.a, op.b}) {
        if (operand->run == node && !treeNativesConfirmed(*operand, node))
            return false;
    }
    return true;
}

namespace {

// True while the native number still leads to the native and the function the op was verified with.
[[gnu::always_inline]] inline bool nativeHolds(const VerifiedOp& op) {
    return op.nativeSeen == codeGeneration.natives ||
           nativeConfirmed(op.nativeIndex, op.native, op.function, op.nativeSeen);
}

[[gnu::always_inline]] inline void enterNative(const VerifiedOp& op, VmGlobals& vm, const UObject* object) {
    vm::traceCall("native", object, op.function);
    vm.currentNative = op.function;
}

[[gnu::always_inline]] inline int32_t intOperation(uint8_t operation, int32_t a, int32_t b) {
    switch (operation) {
    case IntAdd:
        return intAdd(a, b);
    case IntSubtract:
        return intSubtract(a, b);
    case IntMultiply:
        return intMultiply(a, b);
    case IntLess:
        return a < b;
    case IntGreater:
        return a > b;
    case IntLessEqual:
        return a <= b;
    case IntGreaterEqual:
        return a >= b;
    case IntEqual:
        return a == b;
    case IntNotEqual:
        return a != b;
    case IntAnd:
        return a & b;
    case IntXor:
        return a ^ b;
    default:
        return a | b;
    }
}

// Float results are floats; comparisons are bools stored as 32-bit 0 or 1.
[[gnu::always_inline]] inline void floatOperation(uint8_t operation, float a, float b, uint8_t* out) {
    float value = 0.0f;
    uint32_t truth = 0;
    switch (operation) {
    case FloatAdd:
        value = a + b;
        break;
    case FloatSubtract:
        value = a - b;
        break;
    case FloatMultiply:
        value = a * b;
        break;
    case FloatRemainder:
        value = floatRemainder(a, b);
        break;
    case FloatLess:
        truth = a < b;
        break;
    case FloatGreater:
        truth = a > b;
        break;
    case FloatLessEqual:
        truth = a <= b;
        break;
    default:
        truth = a >= b;
        break;
    }
    if (operation <= FloatRemainder)
        std::memcpy(out, &value, sizeof value);
    else
        std::memcpy(out, &truth, sizeof truth);
}

// Every int of at most this size is a float exactly.
constexpr int32_t wholeFloatLimit = 1 << 24;

// The float remainder of an int that is a float exactly by a whole divisor, taken on ints: what
// floatRemainder gives for them.
[[gnu::always_inline]] inline void storeIntRemainder(int32_t dividend, int32_t divisor, void* result) {
    const float value = wholeRemainder(dividend, divisor, dividend < 0);
    std::memcpy(result, &value, sizeof value);
}

// The operator of a fused op (or a word tree's step) on its two words read inline, its 32-bit result stored.
template <class Operator>
[[gnu::always_inline]] inline void storeWordResult(const Operator& op, uint32_t x, uint32_t y,
                                                   const uint8_t* locals, void* result) {
    if (op.intDivisor) {
        int32_t dividend;
        std::memcpy(&dividend, locals + op.aWord, sizeof dividend);
        if (dividend >= -wholeFloatLimit && dividend <= wholeFloatLimit) {
            storeIntRemainder(dividend, op.intDivisor, result);
            return;
        }
    }
    if (op.operation >= FloatAdd) {
        floatOperation(op.operation, std::bit_cast<float>(x), std::bit_cast<float>(y),
                       static_cast<uint8_t*>(result));
        return;
    }
    const int32_t value = intOperation(op.operation, std::bit_cast<int32_t>(x), std::bit_cast<int32_t>(y));
    std::memcpy(result, &value, sizeof value);
}

constexpr FusedNative fusedNatives[] = {
    {146, IntAdd},          {147, IntSubtract},   {144, IntMultiply},   {150, IntLess},
    {151, IntGreater},      {152, IntLessEqual},  {153, IntGreaterEqual}, {154, IntEqual},
    {155, IntNotEqual},     {156, IntAnd},        {157, IntXor},        {158, IntOr},
    {174, FloatAdd},        {175, FloatSubtract}, {171, FloatMultiply}, {173, FloatRemainder},
    {176, FloatLess},       {177, FloatGreater},  {178, FloatLessEqual}, {179, FloatGreaterEqual},
    {163, PreIncrement},    {164, PreDecrement},  {165, PostIncrement}, {166, PostDecrement},
    {161, IntAddAssign},    {162, IntSubtractAssign}, {184, FloatAddAssign}, {185, FloatSubtractAssign},
    {159, IntMultiplyAssign}, {160, IntDivideAssign}, {182, FloatMultiplyAssign}, {183, FloatDivideAssign},
};

NativeFunction systemNative(int32_t number) {
    for (const auto family : {vm::operatorNatives(), vm::floatNatives()}) {
        for (const vm::NumberedNative& native : family) {
            if (native.number == number)
                return native.function;
        }
    }
    return nullptr;
}

// The 32 bits of an operand that is a local, a constant or an int local as float (`word`: its offset or
// its bits), read as its handlers would read it.
[[gnu::always_inline]] inline uint32_t readWord(uint8_t source, int32_t word, const uint8_t* locals) {
    if (source == ConstantWord)
        return std::bit_cast<uint32_t>(word);
    uint32_t bits;
    std::memcpy(&bits, locals + word, sizeof bits);
    if (source == LocalIntFloat)
        bits = std::bit_cast<uint32_t>(static_cast<float>(std::bit_cast<int32_t>(bits)));
    return bits;
}

// The end of the parameters of a fused operator of which one operand is a call, past its second operand.
inline void endLooseParameters(const VerifiedOp& op, Frame& frame) {
    const uint8_t* parametersEnd = op.looseEnd - 1;
    if (frame.code == parametersEnd && *parametersEnd == token::EndOfParameters)
        frame.code = op.looseEnd;
    else
        frame.endParameters();
}

// The operands of a fused operator of which one is a call, each from where the one before left the
// position, and the end of its parameters, as the native reads them.
inline void readLooseOperands(const VerifiedOp& op, Frame& frame, uint8_t* a, uint8_t* b) {
    frame.code = op.args;
    evalChild(op.a, op.aAt, op.aType, frame, a);
    if (frame.code == op.bAt)
        evalChild(op.b, op.bAt, op.bType, frame, b);
    else
        stepFrame(frame, frame.object, b, op.bType);
    endLooseParameters(op, frame);
}

// A fused operand into its 32-bit value: locals and constants read here, the rest by their handler.
inline void readFused(const VerifiedOp& operand, uint8_t source, Frame& frame, uint8_t* value) {
    if (source == LocalWord) {
        frame.code = operand.next;
        const uint8_t* address = nameLocalAt(frame, operand.offset, operand.property);
        std::memcpy(value, address, 4);
    } else if (source == ConstantWord) {
        frame.code = operand.next;
        std::memcpy(value, operand.constant, 4);
    } else {
        readOperand(operand, frame, value);
    }
}

// The operands of a fused operator of which one is a call, at the operator's own level (`levels` above the
// count).
[[gnu::noinline]] void readLooseOperandsRaised(const VerifiedOp& op, Frame& frame, uint8_t* a, uint8_t* b,
                                               int levels) {
    ExpressionLevel level(levels);
    readLooseOperands(op, frame, a, b);
}

[[gnu::noinline]] void readOperandRaised(const VerifiedOp& operand, Frame& frame, uint8_t* value,
                                         int levels) {
    ExpressionLevel level(levels);
    readOperand(operand, frame, value);
}

[[gnu::noinline]] void runFusedOperand(const VerifiedOp& op, Frame& frame, uint8_t* value, int unraised);

// An operand with a fixed end into its 32-bit value. Locals, constants, instance variables, array elements
// by an int local and fused operators nest nothing that counts: they are read here without raising the
// count, the last three as their handlers read them. Anything else, or a holder that does not hold the
// variable as verified, runs its handler at the level of the expression it belongs to, which lies
// `unraised` levels above the count and did not raise it.
[[gnu::always_inline]] inline void readInline(const VerifiedOp& operand, uint8_t source, Frame& frame,
                                              uint8_t* value, int unraised) {
    if (source == LocalWord || source == ConstantWord) {
        readFused(operand, source, frame, value);
        return;
    }
    if (operand.run == arrayElement) {
        if (readElement(operand, frame, frame.object, value))
            return;
    } else if (operand.run == instanceVariable) {
        if (readMember(operand, frame, frame.object, value))
            return;
    } else if (operand.run == fusedBinary) {
        // An operator on locals and constants, as runFused runs it, without a call.
        if (operand.wordOperands && nativeHolds(operand)) {
            enterNative(operand, vmGlobals(), frame.object);
            const uint32_t x = readWord(operand.aSource, operand.aWord, frame.locals);
            const uint32_t y = readWord(operand.bSource, operand.bWord, frame.locals);
            if (operand.lvalueOffset >= 0)
                nameLocalAt(frame, static_cast<size_t>(operand.lvalueOffset), operand.lvalueProperty);
            frame.code = operand.next;
            storeWordResult(operand, x, y, frame.locals, value);
            return;
        }
        runFusedOperand(operand, frame, value, unraised + 1);
        return;
    }
    readOperandRaised(operand, frame, value, unraised + 1);
}

// The operands of a fused operator with a fixed end, each into a zeroed 32-bit value, as the native reads
// them.
[[gnu::noinline]] void readFixedOperands(const VerifiedOp& op, Frame& frame, uint8_t* a, uint8_t* b,
                                         int unraised) {
    readInline(*op.a, op.aSource, frame, a, unraised);
    readInline(*op.b, op.bSource, frame, b, unraised);
    frame.code = op.next;
}

// The address of a word tree's leaf that lies in a struct, an object or an array (its lvalue base and
// property beside it), as its handler finds it; null, with nothing observable done, where the holder does not
// hold it as verified or an index lies out of bounds (whose warning the dispatching way gives).
[[gnu::always_inline]] inline uint8_t* placedLeafAddress(uint8_t kind, const VerifiedOp& leaf, const Frame& frame,
                                                         uint8_t*& base, UProperty*& property) {
    property = leaf.property;
    if (kind == WordStep::Instance) {
        uint8_t* block = memberBlock(leaf, frame.object);
        return block ? base = block + leaf.offset : nullptr;
    }
    if (kind == WordStep::LocalMember || kind == WordStep::InstanceMember) {
        const VerifiedOp& holder = *leaf.a;
        uint8_t* block = kind == WordStep::LocalMember ? frame.locals : memberBlock(holder, frame.object);
        if (!block || leaf.property->offset != leaf.offset)
            return nullptr;
        return base = block + holder.offset + leaf.offset;
    }
    const VerifiedOp& array = *leaf.b;
    if (kind == WordStep::LocalElement) {
        base = frame.locals + array.offset;
    } else {
        uint8_t* block = memberBlock(array, frame.object);
        if (!block)
            return nullptr;
        base = block + array.offset;
    }
    int32_t index;
    std::memcpy(&index, frame.locals + leaf.a->offset, sizeof index);
    if (index < 0 || index >= array.property->arrayDim) [[unlikely]]
        return nullptr;
    property = array.property;
    return base + static_cast<int64_t>(index) * leaf.extent;
}

// Such a leaf into its 32 bits, named as the frame's lvalue where `names`; false as above.
[[gnu::always_inline]] inline bool readPlacedLeaf(uint8_t kind, const VerifiedOp& leaf, bool names, Frame& frame,
                                                  uint32_t& value) {
    uint8_t* base = nullptr;
    UProperty* property = nullptr;
    uint8_t* address = placedLeafAddress(kind, leaf, frame, base, property);
    if (!address)
        return false;
    if (names) {
        frame.lvalueAddress = address;
        frame.lvalueBase = base;
        frame.lvalueProperty = property;
    }
    std::memcpy(&value, address, sizeof value);
    return true;
}

// A leaf of a word tree into its 32 bits, named as the frame's lvalue where it names a variable, as its
// handler reads it; false, with nothing observable done, where the holder does not hold it as verified or
// an index lies out of bounds (whose warning the dispatching way gives).
[[gnu::always_inline]] inline bool readWordLeaf(const VerifiedOp& operand, uint8_t source, Frame& frame,
                                                uint32_t& value) {
    if (source == LocalWord) {
        std::memcpy(&value, nameLocalAt(frame, operand.offset, operand.property), sizeof value);
        return true;
    }
    if (source == ConstantWord) {
        std::memcpy(&value, operand.constant, sizeof value);
        return true;
    }
    if (source == LocalIntFloat) {
        const VerifiedOp& local = *operand.a;
        int32_t from;
        std::memcpy(&from, nameLocalAt(frame, local.offset, local.property), sizeof from);
        value = std::bit_cast<uint32_t>(static_cast<float>(from));
        return true;
    }
    uint8_t kind = WordStep::Instance;
    if (operand.run == structMember)
        kind = operand.a->run == localVariable ? WordStep::LocalMember : WordStep::InstanceMember;
    else if (operand.run != instanceVariable)
        kind = operand.b->run == localVariable ? WordStep::LocalElement : WordStep::InstanceElement;
    return readPlacedLeaf(kind, operand, true, frame, value);
}

// A member of a struct local as structMember reads it: where its property still lies where it was verified;
// `at` is its offset in the locals.
[[gnu::always_inline]] inline bool readLocalMemberLeaf(intptr_t at, const VerifiedOp& leaf, bool names,
                                                       Frame& frame, uint32_t& value) {
    if (leaf.property->offset != leaf.offset)
        return false;
    uint8_t* address = frame.locals + at;
    if (names) {
        frame.lvalueAddress = address;
        frame.lvalueBase = address;
        frame.lvalueProperty = leaf.property;
    }
    std::memcpy(&value, address, sizeof value);
    return true;
}

// An int local at `offset` as a float's 32 bits.
[[gnu::always_inline]] inline uint32_t intLocalAsFloat(const Frame& frame, int32_t offset) {
    int32_t from;
    std::memcpy(&from, frame.locals + offset, sizeof from);
    return std::bit_cast<uint32_t>(static_cast<float>(from));
}

// A leaf of a word tree's step that is no slot, local or constant, into its 32 bits, named as the frame's
// lvalue where `names`; false as readPlacedLeaf.
[[gnu::always_inline]] inline bool readOtherLeaf(uint8_t kind, int32_t word, intptr_t at, const VerifiedOp* leaf,
                                                 bool names, Frame& frame, uint32_t& value) {
    if (kind == WordStep::LocalMember)
        return readLocalMemberLeaf(at, *leaf, names, frame, value);
    if (kind == WordStep::LocalIntFloat) {
        value = intLocalAsFloat(frame, word);
        return true;
    }
    return readPlacedLeaf(kind, *leaf, names, frame, value);
}

// A plain operand of a word tree's step (a slot, a local or a constant) from its kind's base (WordStep::aAt).
[[gnu::always_inline]] inline uint32_t plainStepOperand(uint8_t kind, intptr_t at, const uintptr_t* bases) {
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(bases[kind] + at), sizeof value);
    return value;
}

// How a word tree's step reads an operand, so that each form's code keeps only what it needs: a slot, a
// local or a constant from its kind's base; a member of a struct local; an int local as float; a leaf in an
// object or an array; and any of these, read as readOtherLeaf reads them.
enum StepForm : uint8_t { PlainForm, LocalMemberForm, IntFloatForm, PlacedForm, AnyForm };

constexpr uint8_t stepFormOf(uint8_t kind) {
    if (kind <= WordStep::Constant)
        return PlainForm;
    if (kind == WordStep::LocalMember)
        return LocalMemberForm;
    return kind == WordStep::LocalIntFloat ? IntFloatForm : PlacedForm;
}

// An operand of a word tree's step in the form `Form` into its 32 bits; false as readOtherLeaf.
template <uint8_t Form>
[[gnu::always_inline]] inline bool readStepOperand(uint8_t kind, int32_t word, intptr_t at,
                                                   const VerifiedOp* leaf, bool names, const uintptr_t* bases,
                                                   Frame& frame, uint32_t& value) {
    if constexpr (Form == PlainForm) {
        value = plainStepOperand(kind, at, bases);
        return true;
    } else if constexpr (Form == LocalMemberForm) {
        return readLocalMemberLeaf(at, *leaf, names, frame, value);
    } else if constexpr (Form == IntFloatForm) {
        value = intLocalAsFloat(frame, word);
        return true;
    } else if constexpr (Form == PlacedForm) {
        return readPlacedLeaf(kind, *leaf, names, frame, value);
    } else {
        if (kind <= WordStep::Constant) {
            value = plainStepOperand(kind, at, bases);
            return true;
        }
        return readOtherLeaf(kind, word, at, leaf, names, frame, value);
    }
}

// A word tree's step of the operator `Operation` (0: the step's own, read as it runs) on operands of the
// forms `FormA` and `FormB`; then the steps after it.
template <uint8_t Operation, uint8_t FormA, uint8_t FormB>
bool runWordStep(const WordStep& step, Frame& frame, const uintptr_t* bases, uint32_t* slot) {
    uint32_t x, y;
    if (!readStepOperand<FormA>(step.aKind, step.aWord, step.aAt, step.aOp, step.names & 1u, bases, frame,
                                x) ||
        !readStepOperand<FormB>(step.bKind, step.bWord, step.bAt, step.bOp, step.names & 2u, bases, frame, y))
        return false;
    if constexpr (Operation == 0 || Operation == FloatRemainder) {
        // The remainder may be taken on ints (WordStep::intDivisor).
        storeWordResult(step, x, y, frame.locals, slot);
    } else if constexpr (Operation >= FloatAdd) {
        floatOperation(Operation, std::bit_cast<float>(x), std::bit_cast<float>(y),
                       reinterpret_cast<uint8_t*>(slot));
    } else {
        *slot = std::bit_cast<uint32_t>(
            intOperation(Operation, std::bit_cast<int32_t>(x), std::bit_cast<int32_t>(y)));
    }
    const WordStep& next = (&step)[1];
    return next.run(next, frame, bases, slot + 1);
}

bool endWordSteps(const WordStep&, Frame&, const uintptr_t*, uint32_t*) {
    return true;
}

// The pairs of operand forms a step has its own code for: a plain operand beside a plain one or a leaf of any
// form; two leaves read each as readOtherLeaf reads it.
constexpr std::array<std::array<uint8_t, 2>, 8> stepFormPairs = {{
    {PlainForm, PlainForm},
    {PlainForm, LocalMemberForm},
    {PlainForm, IntFloatForm},
    {PlainForm, PlacedForm},
    {LocalMemberForm, PlainForm},
    {IntFloatForm, PlainForm},
    {PlacedForm, PlainForm},
    {AnyForm, AnyForm},
}};

template <uint8_t Operation, size_t... Pairs>
constexpr std::array<WordStepRun, sizeof...(Pairs)> wordStepRunsOf(std::index_sequence<Pairs...>) {
    return {runWordStep<Operation, stepFormPairs[Pairs][0], stepFormPairs[Pairs][1]>...};
}

template <size_t... Operations>
constexpr std::array<std::array<WordStepRun, stepFormPairs.size()>, sizeof...(Operations)>
wordStepRunTable(std::index_sequence<Operations...>) {
    return {wordStepRunsOf<static_cast<uint8_t>(Operations)>(
        std::make_index_sequence<stepFormPairs.size()>{})...};
}

// Indexed by operator, up to the steps, which no tree holds; 0 runs the step's own operator.
constexpr auto wordStepRunsByOperation = wordStepRunTable(std::make_index_sequence<PreIncrement>{});

// True while every native of the word tree holds, confirmed once per change of the native table.
[[gnu::always_inline]] inline bool wordNativesHold(const VerifiedOp& op) {
    if (op.wordNativesSeen != codeGeneration.natives) {
        if (!treeNativesConfirmed(op, fusedBinary))
            return false;
        op.wordNativesSeen = codeGeneration.natives;
    }
    return true;
}

// What a word tree leaves as it ends: the local its last leaf names, the native it entered last.
[[gnu::always_inline]] inline void endWordTree(const VerifiedOp& op, Frame& frame) {
    if (op.treeNamesOffset >= 0)
        nameLocalAt(frame, static_cast<size_t>(op.treeNamesOffset), op.treeNamesProperty);
    vmGlobals().currentNative = op.wordLastNative;
}

// A word tree of more than one operator through its flat steps (VerifiedWordTrees.h).
[[gnu::noinline]] bool evalWordSteps(const VerifiedOp& op, Frame& frame, uint32_t& value) {
    if (!wordNativesHold(op))
        return false;
    // Left unset: each step writes its slot before a later one reads it.
    uint32_t slots[maxWordSteps];
    const uintptr_t bases[3] = {reinterpret_cast<uintptr_t>(slots), reinterpret_cast<uintptr_t>(frame.locals), 0};
    const WordStep& first = *op.wordSteps;
    if (!first.run(first, frame, bases, slots))
        return false;
    endWordTree(op, frame);
    value = slots[op.wordStepCount - 1];
    return true;
}

// A word tree of one operator on two leaves, without slots.
[[gnu::noinline]] bool evalWordStep(const VerifiedOp& op, Frame& frame, uint32_t& value) {
    if (!wordNativesHold(op))
        return false;
    const uintptr_t bases[3] = {0, reinterpret_cast<uintptr_t>(frame.locals), 0};
    uint32_t result;
    const WordStep& step = *op.wordSteps;
    if (!step.run(step, frame, bases, &result))
        return false;
    endWordTree(op, frame);
    value = result;
    return true;
}

// A fused operator of a word tree (VerifiedOp::wordTree) into its 32-bit result, through its flat steps
// (VerifiedWordTrees.h): each native it enters and each leaf that names itself leave the VM record and the
// frame's lvalue as the dispatching way leaves them, with no count, level or position kept between them, as
// nothing reads those before the tree ends. False where the dispatching way would do more (a native
// replaced, a holder that does not hold a variable, an index out of bounds): nothing observable is done that
// it would not do again, and it runs the tree from its start.
[[gnu::always_inline]] inline bool evalWordTree(const VerifiedOp& op, Frame& frame, uint32_t& value) {
    return op.wordStepCount == 1 ? evalWordStep(op, frame, value) : evalWordSteps(op, frame, value);
}

// An assigned value that is a word tree, into `target` as evalChild would run it, while no trace line is
// due; false, with nothing done that evalChild would not do again, otherwise.
[[gnu::always_inline]] inline bool evalWordValue(const VerifiedOp* value, Frame& frame, void* target) {
    if (!value || value->run != fusedBinary || !value->wordTree || vm::traceSwitch != 0 ||
        !(value->childSeen == codeGeneration.foreignRuns || childHolds(*value)))
        return false;
    uint32_t word;
    if (!evalWordTree(*value, frame, word))
        return false;
    frame.code = value->next;
    std::memcpy(target, &word, sizeof word);
    return true;
}

// `unraised`: the levels of the expressions above it that did not raise the count, as it reads its operands
// inline in the common case; it raises them where it runs more.
[[gnu::always_inline]] inline void runFused(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                            const ResultType& type, int unraised) {
    VmGlobals& vm = vmGlobals();
    if (!nativeHolds(op)) {
        runCheckedRaised(op, frame, object, result, type, unraised);
        return;
    }
    enterNative(op, vm, object);
    if (op.wordOperands) {
        const uint32_t x = readWord(op.aSource, op.aWord, frame.locals);
        const uint32_t y = readWord(op.bSource, op.bWord, frame.locals);
        // Each local operand names itself as the lvalue in turn: the last one stays.
        if (op.lvalueOffset >= 0)
            nameLocalAt(frame, static_cast<size_t>(op.lvalueOffset), op.lvalueProperty);
        frame.code = op.next;
        if (result)
            storeWordResult(op, x, y, frame.locals, result);
        return;
    }
    // A tree read in place, while no trace line is due.
    if (op.wordTree && vm::traceSwitch == 0) {
        uint32_t value;
        if (evalWordTree(op, frame, value)) {
            frame.code = op.next;
            if (result)
                std::memcpy(result, &value, sizeof value);
            return;
        }
    }
    // Each operand into a zeroed 32-bit value, as the native reads it.
    alignas(4) uint8_t a[4] = {};
    alignas(4) uint8_t b[4] = {};
    if (op.looseEnd)
        readLooseOperandsRaised(op, frame, a, b, unraised + 1);
    else
        readFixedOperands(op, frame, a, b, unraised);
    if (!result)
        return;
    if (op.operation >= FloatAdd) {
        float x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        floatOperation(op.operation, x, y, static_cast<uint8_t*>(result));
        return;
    }
    int32_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    const int32_t value = intOperation(op.operation, x, y);
    std::memcpy(result, &value, sizeof value);
}

void runFusedOperand(const VerifiedOp& op, Frame& frame, uint8_t* value, int unraised) {
    runFused(op, frame, frame.object, value, ResultType::bytes(4), unraised);
}

[[gnu::always_inline]] inline void runJump(const VerifiedOp& op, Frame& frame) {
    countJump(op, frame);
    frame.code = op.target;
}

// A condition that is no fused operator, at the jump's level.
[[gnu::noinline]] void readCondition(const VerifiedOp& op, Frame& frame, int32_t* condition) {
    ExpressionLevel level;
    if (op.direct[0])
        runDirect(*op.direct[0], frame, condition, op.aType);
    else
        evalChild(op.a, op.aAt, op.aType, frame, condition);
}

[[gnu::always_inline]] inline void runJumpIfNot(const VerifiedOp& op, Frame& frame) {
    countJump(op, frame);
    int32_t condition = 0;
    if (const VerifiedOp* direct = op.direct[0]; direct && direct->run == fusedBinary) {
        runFused(*direct, frame, frame.object, &condition, op.aType, 1);
    } else if (direct && direct->run == fusedRotator) {
        // A rotator comparison (`R != D`) called at the jump's level, as readCondition calls it.
        ExpressionLevel level;
        fusedRotator(*direct, frame, frame.object, &condition, op.aType);
    } else {
        readCondition(op, frame, &condition);
    }
    if (condition == 0)
        frame.code = op.target;
}

// `+=` or `-=` on the variable by the step's operand, which a local names as the lvalue after the variable,
// as the native reads them; the result is the new value.
[[gnu::always_inline]] inline void assignLocalInline(const VerifiedOp& op, Frame& frame, uint8_t* variable,
                                                     void* result) {
    uint32_t by = 0;
    if (op.bSource == RunOperand) {
        // An index out of bounds or a holder that does not hold the variable: its handler, as ever.
        if (!op.wordTree || !readWordLeaf(*op.b, RunOperand, frame, by))
            readInline(*op.b, RunOperand, frame, reinterpret_cast<uint8_t*>(&by), 0);
        frame.code = op.next;
    } else {
        by = readWord(op.bSource, op.bWord, frame.locals);
    }
    if (op.bSource == LocalWord)
        nameLocalAt(frame, static_cast<size_t>(op.bWord), op.b->property);
    if (op.operation >= FloatAddAssign) {
        float value;
        std::memcpy(&value, variable, sizeof value);
        const float b = std::bit_cast<float>(by);
        value = op.operation == FloatAddAssign ? value + b : value - b;
        std::memcpy(variable, &value, sizeof value);
    } else {
        int32_t value;
        std::memcpy(&value, variable, sizeof value);
        const auto b = std::bit_cast<int32_t>(by);
        value = op.operation == IntAddAssign ? intAdd(value, b) : intSubtract(value, b);
        std::memcpy(variable, &value, sizeof value);
    }
    if (result)
        std::memcpy(result, variable, 4);
}

[[gnu::noinline]] void assignLocal(const VerifiedOp& op, Frame& frame, uint8_t* variable, void* result) {
    assignLocalInline(op, frame, variable, result);
}

// The step of a fused increment, decrement or step by an operand whose native holds.
// `InlineAssign`: a `+=` or `-=` inline too, where the statement loop runs it.
template <bool InlineAssign = false>
[[gnu::always_inline]] inline void stepLocal(const VerifiedOp& op, VmGlobals& vm, Frame& frame, UObject* object,
                                             void* result) {
    enterNative(op, vm, object);
    readLocal(*op.a, frame, nullptr);
    frame.code = op.next;
    auto* variable = static_cast<uint8_t*>(frame.lvalueAddress);
    if (op.operation >= IntAddAssign) {
        if constexpr (InlineAssign)
            assignLocalInline(op, frame, variable, result);
        else
            assignLocal(op, frame, variable, result);
        return;
    }
    int32_t old;
    std::memcpy(&old, variable, sizeof old);
    const bool up = op.operation == PreIncrement || op.operation == PostIncrement;
    const int32_t updated = up ? intAdd(old, 1) : intSubtract(old, 1);
    std::memcpy(variable, &updated, sizeof updated);
    const bool post = op.operation == PostIncrement || op.operation == PostDecrement;
    if (result)
        std::memcpy(result, post ? &old : &updated, sizeof old);
}

[[gnu::always_inline]] inline void runStep(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                           const ResultType& type) {
    VmGlobals& vm = vmGlobals();
    if (!nativeHolds(op)) {
        runChecked(op, frame, object, result, type);
        return;
    }
    stepLocal(op, vm, frame, object, result);
}

// The step, then the jump back and the loop test when both counts of the runaway counter stay below its
// limit and the test is as verified; otherwise the jump runs as its own statement, where the limit is
// reported at the same place as ever.
[[gnu::always_inline]] inline void runLoopStep(const VerifiedOp& op, Frame& frame, UObject* object,
                                               const ResultType& none) {
    VmGlobals& vm = vmGlobals();
    if (!nativeHolds(op)) {
        runChecked(op, frame, object, nullptr, none);
        return;
    }
    // The step changes no code and no layout: the body's form still holds after it.
    stepLocal(op, vm, frame, object, nullptr);
    const VerifiedOp& test = *op.b;
    if (vm.runawayCount >= runawayLimit - 1 || !intact(test))
        return;
    vm.runawayCount += op.loopJumps - 1;
    frame.code = op.target;
    runJumpIfNot(test, frame);
}

// The value of a fused operator of two words, as the native gives it.
[[gnu::always_inline]] inline int32_t wordResult(const VerifiedOp& op, const uint8_t* locals) {
    int32_t value;
    storeWordResult(op, readWord(op.aSource, op.aWord, locals), readWord(op.bSource, op.bWord, locals),
                    locals, &value);
    return value;
}

// The operands of a test of which one or both are operators.
[[gnu::always_inline]] inline void arithmeticOperands(const IntTest& test, const uint8_t* locals, int32_t& x,
                                                      int32_t& y) {
    if (test.arithmetic[0])
        x = wordResult(*test.arithmetic[0], locals);
    if (test.arithmetic[1])
        y = wordResult(*test.arithmetic[1], locals);
}

// The outcome of a float comparison, as testOutcome gives it: every comparison of an unordered pair is false.
[[gnu::always_inline]] inline int floatOutcome(float a, float b) {
    if (a < b)
        return 0;
    if (a > b)
        return 2;
    return a == b ? 1 : 3;
}

// The outcome of an int or float test's comparison: 0 a < b, 1 a == b, 2 a > b, 3 an unordered pair (a NaN),
// for which every fused float comparison is false. `Extended`: the test may have operands that are operators;
// `Floats`: it may compare floats.
template <bool Extended, bool Floats = true>
[[gnu::always_inline]] inline int testOutcome(const IntTest& test, const uint8_t* locals) {
    int32_t x = test.a;
    int32_t y = test.b;
    if (test.aLocal)
        std::memcpy(&x, locals + test.a, sizeof x);
    if (test.bLocal)
        std::memcpy(&y, locals + test.b, sizeof y);
    if constexpr (Extended)
        arithmeticOperands(test, locals, x, y);
    if (!Floats || !test.floats)
        return (x > y) - (x < y) + 1;
    const float a = test.aToFloat ? static_cast<float>(x) : std::bit_cast<float>(x);
    const float b = test.bToFloat ? static_cast<float>(y) : std::bit_cast<float>(y);
    return floatOutcome(a, b);
}

// Names what the comparison of an int or float test names (its last local, its native) and goes on where the
// jump would after that outcome; returns the op there when the test knows it.
[[gnu::always_inline]] inline const VerifiedOp* leaveIntTest(const IntTest& test, VmGlobals& vm, Frame& frame,
                                                             int outcome) {
    if (test.lvalueOffset >= 0)
        nameLocalAt(frame, static_cast<size_t>(test.lvalueOffset), test.lvalueProperty);
    vm.currentNative = test.current;
    // A branch rather than a select: the next statement is found from the prediction, not from the
    // comparison's operands.
    if (__builtin_expect((test.truth >> outcome) & 1, 1)) {
        frame.code = test.pass;
        return test.passOp;
    }
    frame.code = test.fail;
    return test.failOp;
}

// An int or float test whose native holds and for which no trace line is due: runs its comparison as the
// fused operator would and goes on where the jump would.
template <bool Extended, bool Floats = true>
[[gnu::always_inline]] inline const VerifiedOp* passIntTest(const IntTest& test, VmGlobals& vm,
                                                            Frame& frame) {
    return leaveIntTest(test, vm, frame, testOutcome<Extended, Floats>(test, frame.locals));
}

// The step of a loop statement on an int or float local (`FloatStep`: it may be a float one), inline.
template <bool FloatStep = true>
[[gnu::always_inline]] inline void stepIntTest(const IntTest& test, uint8_t* locals) {
    uint8_t* variable = locals + test.stepOffset;
    int32_t value;
    std::memcpy(&value, variable, sizeof value);
    int32_t delta = test.stepDelta;
    if (test.stepBy >= 0)
        std::memcpy(&delta, locals + test.stepBy, sizeof delta);
    if (FloatStep && test.floatStep) {
        const auto from = std::bit_cast<float>(value);
        const auto by = std::bit_cast<float>(delta);
        value = std::bit_cast<int32_t>(test.stepSubtracts ? from - by : from + by);
    } else {
        value = test.stepSubtracts ? intSubtract(value, delta) : intAdd(value, delta);
    }
    std::memcpy(variable, &value, sizeof value);
}

// True when no operand of the fused operator reads any of the 4 bytes at `offset` in the locals block.
bool readsNoneOf(const VerifiedOp& op, int32_t offset) {
    const auto reads = [offset](uint8_t source, int32_t word) {
        return source != ConstantWord && word > offset - 4 && word < offset + 4;
    };
    return !reads(op.aSource, op.aWord) && !reads(op.bSource, op.bWord);
}

// The rounds of a loop statement whose test leads back to itself, from what its test reads, kept where the
// stores to the locals cannot reach them: each operand (and the step's amount) read through a pointer, to a
// local or to its constant here.
struct SelfLoop {
    int32_t aConstant, bConstant, deltaConstant;
    const uint8_t* a;
    const uint8_t* b;
    const uint8_t* delta;
    uint8_t* variable;
    bool aToFloat, bToFloat, subtracts;
    uint8_t repeats, jumps;
};

// Runs the rounds until the test leaves the loop or the count reaches `last`; returns the last outcome.
template <bool Floats, bool FloatStep>
[[gnu::noinline]] int runRounds(const SelfLoop& loop, int32_t& count, int32_t last) {
    const uint8_t* a = loop.a;
    const uint8_t* b = loop.b;
    const uint8_t* by = loop.delta;
    uint8_t* variable = loop.variable;
    const bool subtracts = loop.subtracts;
    const bool aToFloat = loop.aToFloat;
    const bool bToFloat = loop.bToFloat;
    const uint8_t repeats = loop.repeats;
    const int32_t jumps = loop.jumps;
    int32_t rounds = count;
    int outcome;
    do {
        int32_t value, delta;
        std::memcpy(&value, variable, sizeof value);
        std::memcpy(&delta, by, sizeof delta);
        if constexpr (FloatStep) {
            const auto from = std::bit_cast<float>(value);
            const auto amount = std::bit_cast<float>(delta);
            value = std::bit_cast<int32_t>(subtracts ? from - amount : from + amount);
        } else {
            value = subtracts ? intSubtract(value, delta) : intAdd(value, delta);
        }
        std::memcpy(variable, &value, sizeof value);
        rounds += jumps;
        int32_t x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        if constexpr (Floats) {
            const float fx = aToFloat ? static_cast<float>(x) : std::bit_cast<float>(x);
            const float fy = bToFloat ? static_cast<float>(y) : std::bit_cast<float>(y);
            outcome = floatOutcome(fx, fy);
        } else {
            outcome = (x > y) - (x < y) + 1;
        }
    } while (((repeats >> outcome) & 1) && rounds < last);
    count = rounds;
    return outcome;
}

// runRounds of a float counter stepped by an amount and compared with a bound, neither of which the step
// changes: the counter kept in a register, the bound read and converted once, the counter stored after the
// last round.
template <bool Subtracts, bool CounterFirst>
[[gnu::noinline]] int runFloatRounds(const SelfLoop& loop, float bound, int32_t& count, int32_t last) {
    float value;
    float amount;
    std::memcpy(&value, loop.variable, sizeof value);
    std::memcpy(&amount, loop.delta, sizeof amount);
    const uint8_t repeats = loop.repeats;
    const int32_t jumps = loop.jumps;
    int32_t rounds = count;
    int outcome;
    do {
        value = Subtracts ? value - amount : value + amount;
        rounds += jumps;
        outcome = CounterFirst ? floatOutcome(value, bound) : floatOutcome(bound, value);
    } while (((repeats >> outcome) & 1) && rounds < last);
    std::memcpy(loop.variable, &value, sizeof value);
    count = rounds;
    return outcome;
}

// The rounds of a float counter compared with a bound, by runFloatRounds where the step changes neither the
// bound nor its amount; false, with nothing done, otherwise.
bool floatCounterRounds(const SelfLoop& loop, int32_t& count, int32_t last, int& outcome) {
    const auto apart = [&loop](const uint8_t* at) { return at + 4 <= loop.variable || at >= loop.variable + 4; };
    const bool counterFirst = loop.a == loop.variable && !loop.aToFloat && apart(loop.b);
    if (!apart(loop.delta) || (!counterFirst && !(loop.b == loop.variable && !loop.bToFloat && apart(loop.a))))
        return false;
    const uint8_t* other = counterFirst ? loop.b : loop.a;
    int32_t bits;
    std::memcpy(&bits, other, sizeof bits);
    const float bound = (counterFirst ? loop.bToFloat : loop.aToFloat) ? static_cast<float>(bits)
                                                                        : std::bit_cast<float>(bits);
    if (loop.subtracts)
        outcome = counterFirst ? runFloatRounds<true, true>(loop, bound, count, last)
                               : runFloatRounds<true, false>(loop, bound, count, last);
    else
        outcome = counterFirst ? runFloatRounds<false, true>(loop, bound, count, last)
                               : runFloatRounds<false, false>(loop, bound, count, last);
    return true;
}

// A loop statement whose test leads back to itself (a loop of no other statement), once it may run as
// runIntLoopStep would: its rounds run here, each counted as the dispatch counts it, until the test leaves
// the loop or the runaway count comes so near its limit that the next round must run the jump as a statement
// of its own. Nothing else runs between the rounds, so what each names (the lvalue, the current native) is
// named once, after the last.
[[gnu::noinline]] const VerifiedOp* runSelfLoop(const VerifiedOp& op, VmGlobals& vm, Frame& frame) {
    const IntTest& test = op.test;
    uint8_t* locals = frame.locals;
    SelfLoop loop{};
    loop.aConstant = test.a;
    loop.bConstant = test.b;
    loop.deltaConstant = test.stepDelta;
    loop.variable = locals + test.stepOffset;
    loop.aToFloat = test.aToFloat;
    loop.bToFloat = test.bToFloat;
    loop.subtracts = test.stepSubtracts;
    loop.repeats = test.repeats;
    loop.jumps = op.loopJumps;
    const auto bytesOf = [](const int32_t& constant) { return reinterpret_cast<const uint8_t*>(&constant); };
    loop.a = test.aLocal ? locals + test.a : bytesOf(loop.aConstant);
    loop.b = test.bLocal ? locals + test.b : bytesOf(loop.bConstant);
    loop.delta = test.stepBy >= 0 ? locals + test.stepBy : bytesOf(loop.deltaConstant);
    // An operand that is an operator of locals the step does not change keeps its value for every round.
    bool invariant = true;
    for (int i = 0; i < 2; ++i) {
        if (const VerifiedOp* operand = test.arithmetic[i]) {
            invariant = invariant && readsNoneOf(*operand, test.stepOffset);
            (i ? loop.bConstant : loop.aConstant) = wordResult(*operand, locals);
        }
    }
    int32_t count = vm.runawayCount;
    constexpr int32_t last = runawayLimit - 1;
    int outcome;
    if (!invariant) {
        do {
            stepIntTest(test, locals);
            count += op.loopJumps;
            outcome = testOutcome<true>(test, locals);
        } while (((test.repeats >> outcome) & 1) && count < last);
    } else if (test.floats && test.floatStep) {
        if (!floatCounterRounds(loop, count, last, outcome))
            outcome = runRounds<true, true>(loop, count, last);
    } else if (test.floats)
        outcome = runRounds<true, false>(loop, count, last);
    else
        outcome = test.floatStep ? runRounds<false, true>(loop, count, last)
                                 : runRounds<false, false>(loop, count, last);
    vm.runawayCount = count;
    return leaveIntTest(test, vm, frame, outcome);
}

// The comparison's bytes past the jump's loads.
[[gnu::always_inline]] inline bool heldBytesHold(const IntTest& test) {
    for (const VerifiedOp* op : test.held) {
        if (op && !loadsHold(op->spanLoad, op->span, op->spanMask))
            return false;
    }
    return true;
}

// The natives of the operands that are operators.
[[gnu::always_inline]] inline bool operatorNativesHold(const IntTest& test) {
    for (const VerifiedOp* operand : test.arithmetic) {
        if (operand && !nativeHolds(*operand))
            return false;
    }
    return true;
}

// The comparison's bytes past the jump's loads, and the natives of the operands that are operators.
[[gnu::always_inline]] inline bool extendedHolds(const IntTest& test) {
    return heldBytesHold(test) && operatorNativesHold(test);
}

// The test's natives hold and no trace line is due; for a loop statement, also what its test reads past the
// jump's loads.
template <bool Extended> [[gnu::always_inline]] inline bool testHolds(const IntTest& test) {
    return vm::traceSwitch == 0 &&
           (test.nativeSeen == codeGeneration.natives ||
            nativeConfirmed(test.nativeIndex, test.native, test.function, test.nativeSeen)) &&
           (!Extended || extendedHolds(test));
}

// A conditional jump on an int comparison: what runJumpIfNot does for it, with the comparison inline.
// At the runaway limit, or where the native or the trace asks for more, it runs that way instead.
template <bool Extended>
[[gnu::always_inline]] inline const VerifiedOp* intJumpIfNotAs(const VerifiedOp& op, Frame& frame) {
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount >= runawayLimit || !testHolds<Extended>(op.test)) {
        runJumpIfNot(op, frame);
        return nullptr;
    }
    ++vm.runawayCount;
    return passIntTest<Extended>(op.test, vm, frame);
}

// A test with an operand that is an operator, or longer than the jump's loads: its natives, the trace switch and
// its bytes past the jump's loads checked once while no foreign code runs.
[[gnu::noinline]] const VerifiedOp* extendedIntJumpIfNot(const VerifiedOp& op, Frame& frame) {
    const IntTest& test = op.test;
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount >= runawayLimit) [[unlikely]] {
        runJumpIfNot(op, frame);
        return nullptr;
    }
    if (test.confirmedRuns != codeGeneration.foreignRuns) [[unlikely]] {
        if (!testHolds<true>(test)) {
            runJumpIfNot(op, frame);
            return nullptr;
        }
        if (codeGeneration.statementLoops > 0)
            test.confirmedRuns = codeGeneration.foreignRuns;
    }
    ++vm.runawayCount;
    return passIntTest<true>(test, vm, frame);
}

// An int operand of a test: the int operator of locals and constants, else the local or the constant.
[[gnu::always_inline]] inline int32_t intTestOperand(const VerifiedOp* arithmetic, bool local, int32_t word,
                                                     const uint8_t* locals) {
    if (arithmetic) {
        const uint32_t x = readWord(arithmetic->aSource, arithmetic->aWord, locals);
        const uint32_t y = readWord(arithmetic->bSource, arithmetic->bWord, locals);
        return intOperation(arithmetic->operation, std::bit_cast<int32_t>(x), std::bit_cast<int32_t>(y));
    }
    if (local)
        std::memcpy(&word, locals + word, sizeof word);
    return word;
}

// passIntTest<true> for a test extended only by int operators of locals and constants, with no float to
// convert and no fused operator's other forms to tell apart.
[[gnu::always_inline]] inline const VerifiedOp* passOperatorIntTest(const IntTest& test, VmGlobals& vm,
                                                                    Frame& frame) {
    const uint8_t* locals = frame.locals;
    const int32_t x = intTestOperand(test.arithmetic[0], test.aLocal, test.a, locals);
    const int32_t y = intTestOperand(test.arithmetic[1], test.bLocal, test.b, locals);
    return leaveIntTest(test, vm, frame, (x > y) - (x < y) + 1);
}

// A test extended only by int operators of locals and constants: what intJumpIfNotAs<true> does for it, with
// no float to convert.
[[gnu::noinline]] const VerifiedOp* operatorIntJumpIfNot(const VerifiedOp& op, Frame& frame) {
    const IntTest& test = op.test;
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount >= runawayLimit) [[unlikely]] {
        runJumpIfNot(op, frame);
        return nullptr;
    }
    // Checked once while no foreign code runs; bytes past the jump's loads only where the jump is that long.
    if (test.confirmedRuns != codeGeneration.foreignRuns) [[unlikely]] {
        if (!testHolds<false>(test) || (test.held[0] && !heldBytesHold(test)) || !operatorNativesHold(test)) {
            runJumpIfNot(op, frame);
            return nullptr;
        }
        test.confirmedRuns = codeGeneration.foreignRuns;
    }
    ++vm.runawayCount;
    return passOperatorIntTest(test, vm, frame);
}

// Tests with an operand that is an operator, or longer than the jump's loads, run out of line.
[[gnu::always_inline]] inline const VerifiedOp* runIntJumpIfNot(const VerifiedOp& op, Frame& frame) {
    if (op.test.extended) [[unlikely]]
        return op.test.intOperators ? operatorIntJumpIfNot(op, frame) : extendedIntJumpIfNot(op, frame);
    return intJumpIfNotAs<false>(op, frame);
}

// A loop statement's step and test may run inline: neither the runaway count (its jump back, if any, and its
// test) nor the test's bytes, natives or the trace ask for more. Those but the count are checked once while no
// foreign code runs.
template <bool Extended>
[[gnu::always_inline]] inline bool intLoopHolds(const VerifiedOp& op, const VmGlobals& vm) {
    const IntTest& test = op.test;
    if (vm.runawayCount >= runawayLimit - 1)
        return false;
    if (test.confirmedRuns == codeGeneration.foreignRuns) [[likely]]
        return true;
    if (!loadsHold(test.load, test.bytes, test.mask) || !nativeHolds(op) || !testHolds<Extended>(test))
        return false;
    if (codeGeneration.statementLoops > 0)
        test.confirmedRuns = codeGeneration.foreignRuns;
    return true;
}

// A loop statement whose step is on a local and whose test compares locals, constants and operators of those,
// once its own bytes are compared: what runLoopStep does for it, with the step and the comparison inline.
// Where that would run the jump as a statement of its own, or the natives or the trace ask for more, it runs
// that way instead.
template <bool Extended>
[[gnu::always_inline]] inline const VerifiedOp* intLoopStepAs(const VerifiedOp& op, Frame& frame,
                                                              const ResultType& none) {
    VmGlobals& vm = vmGlobals();
    if (!intLoopHolds<Extended>(op, vm)) {
        runLoopStep(op, frame, frame.object, none);
        return nullptr;
    }
    const IntTest& test = op.test;
    stepIntTest(test, frame.locals);
    // The jump back, if any, and the test's own count.
    vm.runawayCount += op.loopJumps;
    return passIntTest<Extended>(test, vm, frame);
}

[[gnu::noinline]] const VerifiedOp* extendedIntLoopStep(const VerifiedOp& op, Frame& frame,
                                                        const ResultType& none) {
    return intLoopStepAs<true>(op, frame, none);
}

[[gnu::always_inline]] inline const VerifiedOp* runIntLoopStep(const VerifiedOp& op, Frame& frame,
                                                               const ResultType& none) {
    if (op.test.extended) [[unlikely]]
        return extendedIntLoopStep(op, frame, none);
    return intLoopStepAs<false>(op, frame, none);
}

} // namespace

namespace {

constexpr FusedNative vectorNatives[] = {
    {212, VectorScale},       {213, VectorScaleLeft},   {214, VectorDivide},    {215, VectorAdd},
    {216, VectorSubtract},    {219, VectorDot},         {225, VectorSize},      {221, VectorScaleAssign},
    {223, VectorAddAssign},   {224, VectorSubtractAssign},
};

} // namespace

uint8_t fusedOperationIn(std::span<const FusedNative> fused, std::span<const vm::NumberedNative> system,
                         uint32_t nativeIndex, NativeFunction native) {
    for (const FusedNative& entry : fused) {
        if (static_cast<uint32_t>(entry.number) != nativeIndex)
            continue;
        for (const vm::NumberedNative& systemNative : system) {
            if (systemNative.number == entry.number)
                return native && native == systemNative.function ? entry.operation : 0;
        }
    }
    return 0;
}

uint8_t vectorOperation(uint32_t nativeIndex, NativeFunction native) {
    return fusedOperationIn(vectorNatives, vm::vectorNatives(), nativeIndex, native);
}

uint8_t fusedOperation(uint32_t nativeIndex, NativeFunction native) {
    for (const FusedNative& fused : fusedNatives) {
        if (static_cast<uint32_t>(fused.number) == nativeIndex)
            return native && native == systemNative(fused.number) ? fused.operation : 0;
    }
    return 0;
}

void localVariable(const VerifiedOp& op, Frame& frame, UObject*, void* result, const ResultType&) {
    readLocal(op, frame, result);
}

void instanceVariable(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (!readMember(op, frame, object, result))
        runChecked(op, frame, object, result, type);
}

void defaultVariable(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    const UObject* defaults = object && object->objectClass ? object->objectClass->defaultObject.get() : nullptr;
    if (!readMember(op, frame, defaults, result))
        runChecked(op, frame, object, result, type);
}

void structMember(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    const VerifiedOp& holder = *op.a;
    uint8_t* variable = nullptr;
    if (holder.run == localVariable) {
        variable = frame.locals + holder.offset;
    } else {
        const UObject* defaults = object && object->objectClass ? object->objectClass->defaultObject.get() : nullptr;
        uint8_t* block = memberBlock(holder, holder.run == instanceVariable ? object : defaults);
        variable = block ? block + holder.offset : nullptr;
    }
    if (!variable || op.property->offset != op.offset) [[unlikely]] {
        runChecked(op, frame, object, result, type);
        return;
    }
    frame.code = op.next;
    uint8_t* address = variable + op.offset;
    frame.lvalueAddress = address;
    frame.lvalueBase = address;
    frame.lvalueProperty = op.property;
    copyVariable(op, address, result);
}

void arrayElement(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    int32_t index = 0;
    const VerifiedOp& indexOp = *op.a;
    const VerifiedOp& array = *op.b;
    if (readElement(op, frame, object, result))
        return;
    if (indexOp.run == localVariable) {
        readLocal(indexOp, frame, &index);
    } else {
        ExpressionLevel level;
        runDirect(indexOp, frame, &index, op.aType);
    }
    frame.lvalueAddress = nullptr;
    frame.lvalueProperty = nullptr;
    if (array.run == localVariable) {
        readLocal(array, frame, nullptr);
    } else if (array.run != instanceVariable || !readMember(array, frame, object, nullptr)) {
        ExpressionLevel level;
        array.run(array, frame, object, nullptr, ResultType::any());
    }
    UProperty* property = frame.lvalueProperty;
    if (!frame.lvalueAddress || !property)
        return;
    const int32_t count = property->arrayDim;
    if (index < 0 || index >= count) [[unlikely]]
        index = boundIndex(frame, index, count);
    auto* first = static_cast<uint8_t*>(frame.lvalueBase ? frame.lvalueBase : frame.lvalueAddress);
    // The property verified has the element size verified while the layouts hold.
    const bool verifiedArray = property == op.property;
    uint8_t* address = first + static_cast<int64_t>(index) * (verifiedArray ? op.extent : property->elementSize());
    frame.lvalueAddress = address;
    if (verifiedArray)
        copyVariable(op, address, result);
    else
        tokens::copyOut(frame, result, type, property, address);
}

namespace {

// A context on None: the member is passed over, as on the checked way.
[[gnu::noinline, gnu::cold]] void skipMember(Frame& frame, void* result) {
    vm::scriptWarning(frame, "accessed None");
    frame.skippedResult = result;
    frame.lvalueAddress = nullptr;
    const uint16_t memberSize = frame.readU16();
    frame.readByte();
    frame.skip(memberSize);
}

// A context's object that is not read as one word: its expression run one level down.
[[gnu::noinline]] UObject* runReference(const VerifiedOp& op, Frame& frame, UObject* object) {
    UObject* holder = nullptr;
    ExpressionLevel level;
    op.a->run(*op.a, frame, object, &holder, op.aType);
    return holder;
}

// A context's member that does not run verified: the checked way, one level down.
[[gnu::noinline]] void stepMember(Frame& frame, UObject* holder, void* result, const ResultType& type) {
    ExpressionLevel level;
    stepFrame(frame, holder, result, type);
}

} // namespace

void context(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    UObject* holder = nullptr;
    const VerifiedOp& reference = *op.a;
    // A local, an instance variable or an element by an int local names the reference as the lvalue: it is
    // read from there as one word.
    const bool named = reference.copySize == sizeof holder &&
                       (reference.run == localVariable   ? (readLocal(reference, frame, nullptr), true)
                        : reference.run == arrayElement  ? readElement(reference, frame, object, nullptr)
                        : reference.run == instanceVariable && readMember(reference, frame, object, nullptr));
    if (named)
        std::memcpy(&holder, frame.lvalueAddress, sizeof holder);
    else
        holder = runReference(op, frame, object);
    if (!holder) [[unlikely]] {
        skipMember(frame, result);
        return;
    }
    // The member's size and its byte.
    frame.code += 3;
    // The member verified with the context runs on the holder without looking it up again, as stepFrame
    // would run it, one level down.
    const VerifiedOp* member = op.b;
    if (member && frame.code == member->at &&
        (op.memberCovered || (member->layoutCount == structLayoutCount && intact(*member))) &&
        (!result || member->writesNothing || vm::takes(type, member->valueType)) &&
        levelsFit(member->levels + 1)) {
        ExpressionLevel level;
        member->run(*member, frame, holder, result, type);
        return;
    }
    stepMember(frame, holder, result, type);
}

void constant(const VerifiedOp& op, Frame& frame, UObject*, void* result, const ResultType&) {
    frame.code = op.next;
    if (result)
        std::memcpy(result, op.constant, op.copySize);
}

void nameConstant(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (op.operand >= Name::tableSize()) [[unlikely]] {
        runChecked(op, frame, object, result, type);
        return;
    }
    constant(op, frame, object, result, type);
}

void self(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType&) {
    frame.code = op.next;
    if (result)
        std::memcpy(result, &object, sizeof object);
}

void nothing(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    frame.code = op.next;
}

void stop(const VerifiedOp&, Frame& frame, UObject*, void*, const ResultType&) {
    frame.code = nullptr;
}

void assignment(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    readLocal(*op.a, frame, nullptr);
    void* target = frame.lvalueAddress;
    frame.skippedResult = nullptr;
    ExpressionLevel level;
    if (op.directCall && op.directCall->run == finalCall)
        finalCall(*op.directCall, frame, frame.object, target, op.bType);
    else if (op.directCall)
        namedCall(*op.directCall, frame, frame.object, target, op.bType);
    else if (!evalWordValue(op.b, frame, target))
        evalChild(op.b, op.bAt, op.bType, frame, target);
    if (frame.skippedResult == target)
        op.property->resetValue(target);
    frame.skippedResult = nullptr;
}

void storageAssignment(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    frame.lvalueAddress = nullptr;
    frame.lvalueProperty = nullptr;
    const VerifiedOp& storage = *op.a;
    if (storage.run == arrayElement ? !readElement(storage, frame, frame.object, nullptr)
                                    : storage.run != instanceVariable ||
                                          !readMember(storage, frame, frame.object, nullptr)) {
        ExpressionLevel level;
        storage.run(storage, frame, frame.object, nullptr, ResultType::any());
    }
    void* target = frame.lvalueAddress;
    UProperty* property = frame.lvalueProperty;
    ExpressionLevel level;
    if (!target || !property) {
        stepFrame(frame, frame.object, nullptr);
        return;
    }
    frame.skippedResult = nullptr;
    if (property == op.property && frame.code == op.bAt) {
        if (!evalWordValue(op.b, frame, target))
            evalChild(op.b, op.bAt, op.bType, frame, target);
    } else
        stepFrame(frame, frame.object, target, storageType(property));
    if (frame.skippedResult == target)
        property->resetValue(target);
    frame.skippedResult = nullptr;
}

void jump(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    runJump(op, frame);
}

void jumpIfNot(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    runJumpIfNot(op, frame);
}

// The single operand of a return or a conversion into `value`. A fused operator reads its operands inline
// at the parent's level: it raises the count itself where it runs more.
[[gnu::always_inline]] inline void runOwnOperand(const VerifiedOp& op, Frame& frame, void* value) {
    const VerifiedOp* direct = op.direct[0];
    if (direct && direct->run == fusedBinary) {
        runFused(*direct, frame, frame.object, value, op.aType, 1);
        return;
    }
    // A local nests nothing: read in place.
    if (direct && direct->run == localVariable) {
        readLocal(*direct, frame, value);
        return;
    }
    ExpressionLevel level;
    if (direct)
        runDirect(*direct, frame, value, op.aType);
    else
        evalChild(op.a, op.aAt, op.aType, frame, value);
}

void returnValue(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    void* value = op.property ? frame.locals + op.offset : nullptr;
    if (const VerifiedOp* direct = op.direct[0]; direct && direct->run == localVariable)
        readLocal(*direct, frame, value);
    else
        runOwnOperand(op, frame, value);
    frame.code = nullptr;
}

namespace {

// The second call operand of a fused operator into its 32-bit value, as evalChild runs it, the call made
// directly.
[[gnu::always_inline]] inline void readCallOperand(const VerifiedOp* call, const uint8_t* at,
                                                   const ResultType& type, Frame& frame, uint8_t* value) {
    if (call->childSeen == codeGeneration.foreignRuns || childHolds(*call)) [[likely]] {
        if (call->run == finalCall)
            finalCall(*call, frame, frame.object, value, type);
        else
            namedCall(*call, frame, frame.object, value, type);
        return;
    }
    frame.code = at;
    stepFrame(frame, frame.object, value, type);
}

} // namespace

void returnOperatorOfCalls(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                           const ResultType& type) {
    // The return's own comparison covered the operator and its first call, under the layouts of the body's
    // form: only the operator's native is left to hold, else the general way runs it.
    const VerifiedOp& fused = *op.a;
    if (!nativeHolds(fused)) [[unlikely]] {
        returnValue(op, frame, object, result, type);
        return;
    }
    // The return's operand and the operator's operands: two levels, as returnValue and runFused raise them.
    ExpressionLevel level(2);
    enterNative(fused, vmGlobals(), frame.object);
    alignas(4) uint8_t a[4] = {};
    alignas(4) uint8_t b[4] = {};
    frame.code = fused.args;
    const VerifiedOp& first = *fused.a;
    if (first.run == finalCall)
        finalCall(first, frame, frame.object, a, fused.aType);
    else
        namedCall(first, frame, frame.object, a, fused.aType);
    // The first call ran code of its own: the second is compared.
    if (frame.code == fused.bAt)
        readCallOperand(fused.b, fused.bAt, fused.bType, frame, b);
    else
        stepFrame(frame, frame.object, b, fused.bType);
    endLooseParameters(fused, frame);
    if (op.property) {
        uint8_t* value = frame.locals + op.offset;
        if (fused.operation >= FloatAdd) {
            float x, y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            floatOperation(fused.operation, x, y, value);
        } else {
            int32_t x, y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            const int32_t outcome = intOperation(fused.operation, x, y);
            std::memcpy(value, &outcome, sizeof outcome);
        }
    }
    frame.code = nullptr;
}

void nativeCall(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    VmGlobals& vm = vmGlobals();
    if (!nativeHolds(op)) {
        runChecked(op, frame, object, result, type);
        return;
    }
    enterNative(op, vm, object);
    if (result && type.form() != ResultType::Form::Any && !op.function->returnProperty)
        result = nullptr;
    frame.code = op.args;
    ExpressionLevel level;
    vm::ForeignRun ran;
    vm::enterNativeCode(op.native, object, frame, result, op.function);
}

void fusedBinary(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    runFused(op, frame, object, result, type);
}

void fusedStep(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    runStep(op, frame, object, result, type);
}

namespace {

// A step's change of the variable at `target` by `by` (its operand's bits; unread for `++` and `--`), the
// value it gives written to the result when wanted.
[[gnu::always_inline]] inline void applyStep(uint8_t operation, uint8_t* target, uint32_t by, void* result) {
    if (operation == FloatAddAssign || operation == FloatSubtractAssign || operation == FloatMultiplyAssign ||
        operation == FloatDivideAssign) {
        float x;
        std::memcpy(&x, target, sizeof x);
        const auto y = std::bit_cast<float>(by);
        switch (operation) {
        case FloatAddAssign:
            x += y;
            break;
        case FloatSubtractAssign:
            x -= y;
            break;
        case FloatMultiplyAssign:
            x *= y;
            break;
        default:
            x /= y;
            break;
        }
        std::memcpy(target, &x, sizeof x);
        if (result)
            std::memcpy(result, &x, sizeof x);
        return;
    }
    int32_t old;
    std::memcpy(&old, target, sizeof old);
    const auto y = std::bit_cast<int32_t>(by);
    int32_t updated = 0;
    switch (operation) {
    case PreIncrement:
    case PostIncrement:
        updated = intAdd(old, 1);
        break;
    case PreDecrement:
    case PostDecrement:
        updated = intSubtract(old, 1);
        break;
    case IntAddAssign:
        updated = intAdd(old, y);
        break;
    case IntMultiplyAssign:
        updated = vm::intTimesFloat(old, std::bit_cast<float>(by));
        break;
    case IntDivideAssign:
        updated = vm::intByFloat(old, std::bit_cast<float>(by));
        break;
    default:
        updated = intSubtract(old, y);
        break;
    }
    std::memcpy(target, &updated, sizeof updated);
    const bool post = operation == PostIncrement || operation == PostDecrement;
    if (result)
        std::memcpy(result, post ? &old : &updated, sizeof old);
}

// placedStep's in-place run; false, with nothing done that variableStep would not do again, where that one
// would do more (a holder that does not hold the variable or an operand's leaf as verified, an index out of
// bounds, a native of the operand replaced).
[[gnu::always_inline]] inline bool stepPlaced(const VerifiedOp& op, Frame& frame, void* result) {
    uint8_t* base = nullptr;
    UProperty* property = nullptr;
    uint8_t* target = placedLeafAddress(op.placedKind, *op.a, frame, base, property);
    if (!target)
        return false;
    // The native entered, its variable named, then its operand read, as the native reads them.
    vmGlobals().currentNative = op.function;
    frame.lvalueAddress = target;
    frame.lvalueBase = base;
    frame.lvalueProperty = property;
    uint32_t by = 0;
    if (const VerifiedOp* b = op.b) {
        const VerifiedOp& operand = op.stepConversion ? *b->direct[0] : *b;
        if (!(operand.run == fusedBinary ? evalWordTree(operand, frame, by)
                                         : readWordLeaf(operand, op.bSource, frame, by)))
            return false;
        if (op.stepConversion)
            by = convertedBits(op.stepConversion, by);
    }
    frame.code = op.next;
    applyStep(op.operation, target, by, result);
    return true;
}

} // namespace

void variableStep(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (!nativeHolds(op)) {
        runChecked(op, frame, object, result, type);
        return;
    }
    enterNative(op, vmGlobals(), object);
    ExpressionLevel level;
    frame.code = op.args;
    // As the native reads the operand it changes: into zeroed storage, the variable it names taken when
    // that holds the value.
    alignas(4) uint8_t value[4] = {};
    frame.lvalueAddress = nullptr;
    evalChild(op.a, op.aAt, op.aType, frame, value);
    uint8_t* target = value;
    if (op.aNamesVariable && frame.lvalueAddress &&
        (frame.lvalueProperty == op.lvalueProperty ? op.lvalueHolds
                                                   : vm::variableHolds(frame.lvalueProperty, op.aType)))
        target = static_cast<uint8_t*>(frame.lvalueAddress);
    uint32_t by = 0;
    if (op.b) {
        if (frame.code == op.bAt)
            evalChild(op.b, op.bAt, op.bType, frame, &by);
        else
            stepFrame(frame, frame.object, &by, op.bType);
    }
    const uint8_t* parametersEnd = op.next - 1;
    if (frame.code == parametersEnd && *parametersEnd == token::EndOfParameters)
        frame.code = op.next;
    else
        frame.endParameters();
    applyStep(op.operation, target, by, result);
}

void placedStep(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (vm::traceSwitch != 0 || !nativeHolds(op) || !stepPlaced(op, frame, result))
        variableStep(op, frame, object, result, type);
}

void loopStep(const VerifiedOp& op, Frame& frame, UObject* object, void*, const ResultType& type) {
    runLoopStep(op, frame, object, type);
}

void intLoopStep(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType& type) {
    runIntLoopStep(op, frame, type);
}

void intSelfLoop(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType& type) {
    VmGlobals& vm = vmGlobals();
    if (op.test.extended ? intLoopHolds<true>(op, vm) : intLoopHolds<false>(op, vm))
        runSelfLoop(op, vm, frame);
    else
        runLoopStep(op, frame, frame.object, type);
}

void intJumpIfNot(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    runIntJumpIfNot(op, frame);
}

namespace {

// The vector arithmetic as the system natives compute it.
Vector vectorResult(uint8_t operation, const Vector& v, const uint8_t* operand) {
    if (operation == VectorAdd || operation == VectorSubtract || operation == VectorAddAssign ||
        operation == VectorSubtractAssign) {
        Vector w;
        std::memcpy(&w, operand, sizeof w);
        if (operation == VectorAdd || operation == VectorAddAssign)
            return {v.x + w.x, v.y + w.y, v.z + w.z};
        return {v.x - w.x, v.y - w.y, v.z - w.z};
    }
    float f;
    std::memcpy(&f, operand, sizeof f);
    if (operation == VectorDivide)
        return {v.x / f, v.y / f, v.z / f};
    return {v.x * f, v.y * f, v.z * f};
}

} // namespace

void fusedVector(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (!nativeHolds(op)) {
        runChecked(op, frame, object, result, type);
        return;
    }
    enterNative(op, vmGlobals(), object);
    ExpressionLevel level;
    const uint8_t operation = op.operation;
    const bool inPlace = operation >= VectorScaleAssign;
    alignas(8) uint8_t a[sizeof(Vector)] = {};
    alignas(8) uint8_t b[sizeof(Vector)] = {};
    frame.code = op.args;
    if (inPlace)
        frame.lvalueAddress = nullptr;
    evalChild(op.a, op.aAt, op.aType, frame, a);
    // As an in-place operand is read: the variable it names when that holds a vector, else its value.
    uint8_t* target = a;
    if (inPlace && op.aNamesVariable && frame.lvalueAddress &&
        (frame.lvalueProperty == op.lvalueProperty ? op.lvalueHolds
                                                   : vm::variableHolds(frame.lvalueProperty, op.aType)))
        target = static_cast<uint8_t*>(frame.lvalueAddress);
    if (op.b) {
        if (frame.code == op.bAt)
            evalChild(op.b, op.bAt, op.bType, frame, b);
        else
            stepFrame(frame, frame.object, b, op.bType);
    }
    const uint8_t* parametersEnd = op.next - 1;
    if (frame.code == parametersEnd && *parametersEnd == token::EndOfParameters)
        frame.code = op.next;
    else
        frame.endParameters();
    Vector v;
    std::memcpy(&v, operation == VectorScaleLeft ? b : target, sizeof v);
    if (operation == VectorDot || operation == VectorSize) {
        Vector w;
        std::memcpy(&w, b, sizeof w);
        const float value = operation == VectorDot ? dotProduct(v, w) : vectorSize(v);
        if (result)
            std::memcpy(result, &value, sizeof value);
        return;
    }
    const Vector value = vectorResult(operation, v, operation == VectorScaleLeft ? a : b);
    if (inPlace)
        std::memcpy(target, &value, sizeof value);
    if (result)
        std::memcpy(result, &value, sizeof value);
}

void stringConstant(const VerifiedOp& op, Frame& frame, UObject*, void* result, const ResultType&) {
    frame.code = op.next;
    if (result)
        static_cast<std::string*>(result)->assign(reinterpret_cast<const char*>(op.args),
                                                  static_cast<size_t>(op.next - op.args - 1));
}

namespace {

// The int of a float remainder of an int local by a whole divisor (VerifiedOp::intDivisor), as runFused and
// floatToInt give it: the int remainder itself, exact as a float while the local is a float exactly. False,
// with nothing done, for a larger local or a native replaced.
[[gnu::always_inline]] inline bool intRemainder(const VerifiedOp& op, Frame& frame, void* result) {
    const VerifiedOp& remainder = *op.direct[0];
    int32_t dividend;
    std::memcpy(&dividend, frame.locals + remainder.aWord, sizeof dividend);
    if (dividend < -wholeFloatLimit || dividend > wholeFloatLimit || !nativeHolds(remainder))
        return false;
    enterNative(remainder, vmGlobals(), frame.object);
    if (remainder.lvalueOffset >= 0)
        nameLocalAt(frame, static_cast<size_t>(remainder.lvalueOffset), remainder.lvalueProperty);
    frame.code = op.next;
    if (result) {
        const int32_t value = dividend % op.intDivisor;
        std::memcpy(result, &value, sizeof value);
    }
    return true;
}

// The operand run and converted; out of line, so that the forms above take no more than they need.
[[gnu::noinline]] void convertOperand(const VerifiedOp& op, Frame& frame, void* result) {
    // Large enough and aligned for every source value but a string; zero is each one's default.
    alignas(8) uint8_t value[16] = {};
    runOwnOperand(op, frame, value);
    if (!result)
        return;
    // Those of the numeric loops, inline.
    if (op.token == token::IntToFloat) {
        int32_t from;
        std::memcpy(&from, value, sizeof from);
        const auto to = static_cast<float>(from);
        std::memcpy(result, &to, sizeof to);
        return;
    }
    if (op.token == token::FloatToInt) {
        float from;
        std::memcpy(&from, value, sizeof from);
        const int32_t to = floatToInt(from);
        std::memcpy(result, &to, sizeof to);
        return;
    }
    vm::convertValue(op.token, value, result);
}

} // namespace

namespace {

// A local converted as a LocalConversion `kind` converts it, read in place.
[[gnu::always_inline]] inline void convertLocal(const VerifiedOp& op, uint8_t kind, Frame& frame, void* result) {
    const VerifiedOp& from = *op.direct[0];
    const uint8_t* local = nameLocal(from, frame);
    frame.code = from.next;
    if (result)
        convertLocalAt(kind, local, result);
}

// The conversions that may call out (a native table that changed, the trace, floatToInt, a constant's copy, an
// operand run through its handler), out of line, so that the forms left in conversion call nothing.
[[gnu::noinline]] void convertCalling(const VerifiedOp& op, Frame& frame, void* result) {
    // A constant's converted value, kept by the verifier.
    if (op.copySize) {
        frame.code = op.next;
        if (result)
            std::memcpy(result, op.constant, op.copySize);
        return;
    }
    if (op.intDivisor && intRemainder(op, frame, result))
        return;
    if (op.operation) {
        convertLocal(op, op.operation, frame, result);
        return;
    }
    convertOperand(op, frame, result);
}

} // namespace

void conversion(const VerifiedOp& op, Frame& frame, UObject*, void* result, const ResultType&) {
    // `I % 7` as an int (intRemainder) while its native was last found to hold and no trace line is due.
    if (op.intDivisor) {
        const VerifiedOp& remainder = *op.direct[0];
        int32_t dividend;
        std::memcpy(&dividend, frame.locals + remainder.aWord, sizeof dividend);
        if (dividend >= -wholeFloatLimit && dividend <= wholeFloatLimit &&
            remainder.nativeSeen == codeGeneration.natives && vm::traceSwitch == 0) [[likely]] {
            vmGlobals().currentNative = remainder.function;
            if (remainder.lvalueOffset >= 0)
                nameLocalAt(frame, static_cast<size_t>(remainder.lvalueOffset), remainder.lvalueProperty);
            frame.code = op.next;
            if (result) {
                const int32_t value = dividend % op.intDivisor;
                std::memcpy(result, &value, sizeof value);
            }
            return;
        }
    } else if (op.operation == IntLocalToFloat) {
        convertLocal(op, IntLocalToFloat, frame, result);
        return;
    } else if (op.operation >= ByteLocalToInt) {
        // The byte conversions of a local, which call nothing either.
        convertLocal(op, op.operation, frame, result);
        return;
    }
    convertCalling(op, frame, result);
}

bool nativeStillHolds(const VerifiedOp& op) {
    return nativeHolds(op);
}

void enterFusedNative(const VerifiedOp& op, const UObject* object) {
    enterNative(op, vmGlobals(), object);
}

void runOpChecked(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    runChecked(op, frame, object, result, type);
}

void runArgument(const VerifiedOp& argument, Frame& frame, void* value, const ResultType& type) {
    runDirect(argument, frame, value, type);
}

uint8_t* placedLeaf(uint8_t kind, const VerifiedOp& leaf, const Frame& frame, uint8_t*& base, UProperty*& property) {
    return placedLeafAddress(kind, leaf, frame, base, property);
}

WordStepRun wordStepRun(uint8_t operation, uint8_t aKind, uint8_t bKind) {
    const auto& runs = wordStepRunsByOperation[operation < wordStepRunsByOperation.size() ? operation : 0];
    const std::array<uint8_t, 2> forms = {stepFormOf(aKind), stepFormOf(bKind)};
    for (size_t pair = 0; pair + 1 < stepFormPairs.size(); ++pair) {
        if (stepFormPairs[pair] == forms)
            return runs[pair];
    }
    return runs.back();
}

WordStepRun wordStepsEnd() {
    return endWordSteps;
}

namespace {

// How the statement loop runs a statement confirmed since the last foreign run (VerifiedOp::statementKind).
enum StatementKind : uint8_t {
    HandlerStatement, // its handler
    IntLoopStatement, // of ints only
    FloatLoopStatement,
    ExtendedIntLoopStatement,
    IntTestStatement, // of ints only
    FloatTestStatement,
    ExtendedIntTestStatement,
    AssignmentStatement,
    ReturnStatement,
    LoopStepStatement,
    JumpIfNotStatement,
    JumpStatement,
    StepStatement,
    HeldStepStatement, // a step whose native held
    // An assignment of a word tree to a local, or to an element or instance variable, whose value was
    // intact while no trace line was due.
    TreeAssignmentStatement,
    TreeStorageStatement,
    // A conditional jump on a word tree with an operand that is no word, while no trace line was due.
    TreeTestStatement,
    // A conditional jump on a direct condition that is no fused operator.
    DirectTestStatement,
    ConvertedAssignmentStatement, // convertedAssignment
    // An assignment to a local of a final call, or of a virtual or global call, run without a dispatch.
    FinalCallAssignmentStatement,
    NamedCallAssignmentStatement,
    // An assignment to a local of a constant, or of a constant's converted value, whose value was intact.
    ConstantAssignmentStatement,
    // An assignment to a local of any other verified value that is no word tree, whose value was intact; the
    // same to an element or instance variable as TreeStorageStatement names it.
    ValueAssignmentStatement,
    ValueStorageStatement,
};

// intact, called rather than inlined for the confirmations, which run once a foreign run: the calls and
// bodies of this file keep it inline within the compiler's growth limits.
[[gnu::noinline]] bool confirmedIntact(const VerifiedOp& op) {
    return intact(op);
}

// A value that is a word tree evalWordValue runs, as it was verified.
bool treeValueHolds(const VerifiedOp* value) {
    return value && value->run == fusedBinary && value->wordTree && vm::traceSwitch == 0 &&
           value->layoutCount == structLayoutCount && confirmedIntact(*value);
}

// A value that is a constant, or a constant's converted value, as it was verified.
bool constantValueHolds(const VerifiedOp* value) {
    return value && (value->run == constant || (value->run == conversion && value->copySize)) &&
           value->layoutCount == structLayoutCount && confirmedIntact(*value);
}

// A verified value that evalWordValue does not run (no word tree), as it was verified: an assignment runs it
// as evalChild would.
bool otherValueHolds(const VerifiedOp* value) {
    return value && value->run && !(value->run == fusedBinary && value->wordTree) &&
           value->layoutCount == structLayoutCount && confirmedIntact(*value);
}

// A storage assignment whose storage readElement or readMember names, after which the value begins:
// storageAssignment runs its value straight after them.
bool storageNamedInPlace(const VerifiedOp& op) {
    const VerifiedOp& storage = *op.a;
    if (storage.run == arrayElement) {
        const VerifiedOp& indexOp = *storage.a;
        const VerifiedOp& array = *storage.b;
        return indexOp.run == localVariable && indexOp.copySize == 4 &&
               (array.run == instanceVariable || array.run == localVariable) && array.property == op.property &&
               array.next == op.bAt;
    }
    return storage.run == instanceVariable && storage.property == op.property && storage.next == op.bAt;
}

StatementKind statementKindOf(const VerifiedOp& op) {
    const bool extended = op.test.extended;
    const bool floats = op.test.floats || op.test.floatStep;
    if (op.run == intLoopStep)
        return extended ? ExtendedIntLoopStatement : floats ? FloatLoopStatement : IntLoopStatement;
    if (op.run == intJumpIfNot)
        return extended ? ExtendedIntTestStatement : floats ? FloatTestStatement : IntTestStatement;
    if (op.run == assignment && op.directCall)
        return op.directCall->run == finalCall ? FinalCallAssignmentStatement : NamedCallAssignmentStatement;
    if (op.run == assignment && constantValueHolds(op.b))
        return ConstantAssignmentStatement;
    if (op.run == assignment && treeValueHolds(op.b))
        return TreeAssignmentStatement;
    if (op.run == assignment)
        return otherValueHolds(op.b) ? ValueAssignmentStatement : AssignmentStatement;
    if (op.run == storageAssignment && storageNamedInPlace(op))
        return treeValueHolds(op.b)    ? TreeStorageStatement
               : otherValueHolds(op.b) ? ValueStorageStatement
                                       : HandlerStatement;
    if (op.run == returnValue)
        return ReturnStatement;
    if (op.run == loopStep)
        return LoopStepStatement;
    if (op.run == jumpIfNot) {
        const VerifiedOp* direct = op.direct[0];
        if (direct && direct->run != fusedBinary)
            return DirectTestStatement;
        return direct && direct->wordTree && !direct->wordOperands && vm::traceSwitch == 0
                   ? TreeTestStatement
                   : JumpIfNotStatement;
    }
    if (op.run == jump)
        return JumpStatement;
    if (op.run == fusedStep)
        return nativeHolds(op) ? HeldStepStatement : StepStatement;
    if (op.run == convertedAssignment)
        return ConvertedAssignmentStatement;
    return HandlerStatement;
}

// What a statement's checks found: not as verified (it runs the checked way), as verified but with an int
// test whose natives or the trace ask for more (its handler checks them again), or all of it as verified,
// kept in the statement with how to run it until a foreign run.
enum class StatementHolds : uint8_t { No, Bytes, All };

// `layoutCount`: the layouts of the statement's form.
[[gnu::noinline]] StatementHolds confirmStatement(const VerifiedOp& op, uint64_t layoutCount) {
    if (layoutCount != structLayoutCount || !op.run)
        return StatementHolds::No;
    const IntTest& test = op.test;
    if (op.run == intLoopStep) {
        // Its bytes lie in two loads (specialiseIntTests).
        if (!loadsHold(op.spanLoad, op.span, op.spanMask))
            return StatementHolds::No;
        if (!loadsHold(test.load, test.bytes, test.mask) || !nativeHolds(op) ||
            !(test.extended ? testHolds<true>(test) : testHolds<false>(test)))
            return StatementHolds::Bytes;
    } else {
        if (!confirmedIntact(op))
            return StatementHolds::No;
        if (op.run == intJumpIfNot && !(test.extended ? testHolds<true>(test) : testHolds<false>(test)))
            return StatementHolds::Bytes;
    }
    op.statementKind = statementKindOf(op);
    op.statementSeen = codeGeneration.foreignRuns;
    return StatementHolds::All;
}

// An int loop statement confirmed since the last foreign run: its step and test inline while the runaway
// count allows them; else runLoopStep, which reports the limit where it always has. `Floats`: its test or
// step may be of floats.
template <bool Extended, bool Floats = true>
[[gnu::always_inline]] inline const VerifiedOp* runHeldIntLoopStep(const VerifiedOp& op, Frame& frame,
                                                                   const ResultType& none) {
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount >= runawayLimit - 1) [[unlikely]] {
        runLoopStep(op, frame, frame.object, none);
        return nullptr;
    }
    stepIntTest<Floats>(op.test, frame.locals);
    vm.runawayCount += op.loopJumps;
    return passIntTest<Extended, Floats>(op.test, vm, frame);
}

[[gnu::noinline]] const VerifiedOp* runHeldExtendedLoopStep(const VerifiedOp& op, Frame& frame,
                                                            const ResultType& none) {
    return runHeldIntLoopStep<true>(op, frame, none);
}

// An int test confirmed since the last foreign run, as intJumpIfNotAs runs it.
template <bool Extended, bool Floats = true>
[[gnu::always_inline]] inline const VerifiedOp* runHeldIntJumpIfNot(const VerifiedOp& op, Frame& frame) {
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount >= runawayLimit) [[unlikely]] {
        runJumpIfNot(op, frame);
        return nullptr;
    }
    ++vm.runawayCount;
    return passIntTest<Extended, Floats>(op.test, vm, frame);
}

// One extended only by int operators runs as operatorIntJumpIfNot runs it.
[[gnu::noinline]] const VerifiedOp* runHeldExtendedJumpIfNot(const VerifiedOp& op, Frame& frame) {
    if (!op.test.intOperators)
        return runHeldIntJumpIfNot<true>(op, frame);
    VmGlobals& vm = vmGlobals();
    if (vm.runawayCount >= runawayLimit) [[unlikely]] {
        runJumpIfNot(op, frame);
        return nullptr;
    }
    ++vm.runawayCount;
    return passOperatorIntTest(op.test, vm, frame);
}

// The value of a tree assignment whose tree asked for more, at the assignment's level, as evalChild runs it;
// a call that skipped its result leaves the variable reset.
[[gnu::noinline]] void assignTreeChecked(const VerifiedOp& op, Frame& frame, void* target,
                                         UProperty* property) {
    {
        ExpressionLevel level;
        evalChild(op.b, op.bAt, op.bType, frame, target);
    }
    if (frame.skippedResult == target)
        property->resetValue(target);
    frame.skippedResult = nullptr;
}

// The word tree of a tree assignment into the variable the frame names, as assignment and storageAssignment
// run it.
[[gnu::always_inline]] inline void assignTree(const VerifiedOp& op, Frame& frame, UProperty* property) {
    void* target = frame.lvalueAddress;
    frame.skippedResult = nullptr;
    uint32_t word;
    if (!evalWordTree(*op.b, frame, word)) [[unlikely]] {
        assignTreeChecked(op, frame, target, property);
        return;
    }
    frame.code = op.b->next;
    std::memcpy(target, &word, sizeof word);
}

// A tree storage assignment: the element or instance variable named as storageAssignment names it, then the
// tree; a holder that does not hold the variable runs storageAssignment itself.
[[gnu::always_inline]] inline void storeTree(const VerifiedOp& op, Frame& frame, const ResultType& none) {
    const VerifiedOp& storage = *op.a;
    if (!(storage.run == arrayElement ? readElement(storage, frame, frame.object, nullptr)
                                      : readMember(storage, frame, frame.object, nullptr))) [[unlikely]] {
        storageAssignment(op, frame, frame.object, nullptr, none);
        return;
    }
    assignTree(op, frame, frame.lvalueProperty);
}

// A tree test: runJumpIfNot with its condition's tree read in place as runFused reads it; a tree that asks
// for more runs runFused from its start.
[[gnu::always_inline]] inline void testTree(const VerifiedOp& op, Frame& frame) {
    countJump(op, frame);
    const VerifiedOp& direct = *op.direct[0];
    int32_t condition = 0;
    uint32_t value;
    if (evalWordTree(direct, frame, value)) [[likely]] {
        frame.code = direct.next;
        condition = std::bit_cast<int32_t>(value);
    } else {
        runFused(direct, frame, frame.object, &condition, op.aType, 1);
    }
    if (condition == 0)
        frame.code = op.target;
}

// A direct test: runJumpIfNot with its condition's handler called at the jump's level, as readCondition
// calls it.
[[gnu::always_inline]] inline void testDirect(const VerifiedOp& op, Frame& frame) {
    countJump(op, frame);
    int32_t condition = 0;
    {
        ExpressionLevel level;
        const VerifiedOp& direct = *op.direct[0];
        direct.run(direct, frame, frame.object, &condition, op.aType);
    }
    if (condition == 0)
        frame.code = op.target;
}

// An assignment of a constant to a local, as assignment runs it.
[[gnu::always_inline]] inline void assignConstant(const VerifiedOp& op, Frame& frame) {
    readLocal(*op.a, frame, nullptr);
    frame.skippedResult = nullptr;
    const VerifiedOp& value = *op.b;
    frame.code = value.next;
    std::memcpy(frame.lvalueAddress, value.constant, value.copySize);
}

// An assignment of a value that is no word tree to a local, as assignment runs it.
[[gnu::always_inline]] inline void assignValue(const VerifiedOp& op, Frame& frame) {
    readLocal(*op.a, frame, nullptr);
    void* target = frame.lvalueAddress;
    frame.skippedResult = nullptr;
    ExpressionLevel level;
    runDirect(*op.b, frame, target, op.bType);
    if (frame.skippedResult == target)
        op.property->resetValue(target);
    frame.skippedResult = nullptr;
}

// A value storage assignment: the element or instance variable named as storageAssignment names it, then
// the value as storageAssignment runs it; a holder that does not hold the variable runs storageAssignment.
[[gnu::always_inline]] inline void storeValue(const VerifiedOp& op, Frame& frame, const ResultType& none) {
    const VerifiedOp& storage = *op.a;
    if (!(storage.run == arrayElement ? readElement(storage, frame, frame.object, nullptr)
                                      : readMember(storage, frame, frame.object, nullptr))) [[unlikely]] {
        storageAssignment(op, frame, frame.object, nullptr, none);
        return;
    }
    void* target = frame.lvalueAddress;
    UProperty* property = frame.lvalueProperty;
    ExpressionLevel level;
    frame.skippedResult = nullptr;
    runDirect(*op.b, frame, target, op.bType);
    if (frame.skippedResult == target)
        property->resetValue(target);
    frame.skippedResult = nullptr;
}

// An assignment of a call to a local, as assignment runs it.
template <bool Final>
[[gnu::always_inline]] inline void assignCall(const VerifiedOp& op, Frame& frame) {
    readLocal(*op.a, frame, nullptr);
    void* target = frame.lvalueAddress;
    frame.skippedResult = nullptr;
    ExpressionLevel level;
    if constexpr (Final)
        finalCall(*op.directCall, frame, frame.object, target, op.bType);
    else
        namedCall(*op.directCall, frame, frame.object, target, op.bType);
    if (frame.skippedResult == target)
        op.property->resetValue(target);
    frame.skippedResult = nullptr;
}

// An int test or loop statement whose natives or the trace ask for more than its bytes: its handler's way,
// which checks them again.
[[gnu::noinline]] const VerifiedOp* runUnheld(const VerifiedOp& op, Frame& frame, const ResultType& none) {
    if (op.run == intLoopStep)
        return runIntLoopStep(op, frame, none);
    return runIntJumpIfNot(op, frame);
}

// Counts the statement loops running. The host changes code only where none runs, or from inside a native
// (a foreign run of its own): when the outermost loop ends, every statement is confirmed again.
class StatementLoop {
public:
    StatementLoop() { ++codeGeneration.statementLoops; }
    ~StatementLoop() {
        if (--codeGeneration.statementLoops == 0)
            ++codeGeneration.foreignRuns;
    }
    StatementLoop(const StatementLoop&) = delete;
    StatementLoop& operator=(const StatementLoop&) = delete;
};

// runBody past its first statement, or from its start when that is no return.
[[gnu::noinline]] void runStatements(Frame& frame) {
    VerifiedBodyGuard guard(frame);
    StatementLoop loop;
    const ResultType none = ResultType::any();
    // The body's form does not change while it runs (its use count keeps a renewed one alive), so its
    // bounds are read once; the layouts it was verified against are compared where a statement is
    // confirmed (every new layout counts as a foreign run).
    const auto* verified = static_cast<const VerifiedCode*>(frame.verified);
    const uintptr_t start = verified->start;
    const size_t size = verified->size;
    const uint64_t layoutCount = verified->layoutCount;
    const VerifiedOp* ops = verified->ops.data();
    // Every statement begins at the level the body began at. Where one may nest past the bound, each runs
    // through the dispatch, which runs the checked way what does not fit: that way stops at the level past
    // the bound.
    if (!levelsFit(verified->levels)) {
        while (codeRemains(frame))
            runStatement(frame);
        return;
    }
    // The op at the position when the statement before knew it, so that it need not be looked up.
    const VerifiedOp* known = nullptr;
    for (;;) {
        const VerifiedOp* op = known;
        known = nullptr;
        if (!op) {
            const size_t offset = reinterpret_cast<uintptr_t>(frame.code) - start;
            op = offset < size ? &ops[offset] : nullptr;
        }
        // A statement confirmed since the last foreign run needs no check.
        StatementHolds holds = StatementHolds::No;
        if (op) [[likely]]
            holds = op->statementSeen == codeGeneration.foreignRuns ? StatementHolds::All
                                                          : confirmStatement(*op, layoutCount);
        if (holds != StatementHolds::All) [[unlikely]] {
            if (holds == StatementHolds::Bytes) {
                known = runUnheld(*op, frame, none);
            } else {
                if (!codeRemains(frame))
                    return;
                runStatement(frame);
                continue;
            }
        } else {
            // The loop statements lead into the code, or where their checked way leaves the position, which
            // the next round looks up; so do the statements that never end the code themselves (a position
            // of null finds no op, and the round ends the body there).
            switch (op->statementKind) {
            case IntLoopStatement:
                known = runHeldIntLoopStep<false, false>(*op, frame, none);
                continue;
            case FloatLoopStatement:
                known = runHeldIntLoopStep<false>(*op, frame, none);
                continue;
            case ExtendedIntLoopStatement:
                known = runHeldExtendedLoopStep(*op, frame, none);
                continue;
            case IntTestStatement:
                known = runHeldIntJumpIfNot<false, false>(*op, frame);
                continue;
            case FloatTestStatement:
                known = runHeldIntJumpIfNot<false>(*op, frame);
                continue;
            case ExtendedIntTestStatement:
                known = runHeldExtendedJumpIfNot(*op, frame);
                continue;
            case AssignmentStatement:
                assignment(*op, frame, frame.object, nullptr, none);
                break;
            case TreeAssignmentStatement:
                readLocal(*op->a, frame, nullptr);
                assignTree(*op, frame, op->property);
                break;
            case TreeStorageStatement:
                storeTree(*op, frame, none);
                break;
            case ConvertedAssignmentStatement:
                assignConverted(*op, frame);
                break;
            case ConstantAssignmentStatement:
                assignConstant(*op, frame);
                break;
            case ValueAssignmentStatement:
                assignValue(*op, frame);
                break;
            case ValueStorageStatement:
                storeValue(*op, frame, none);
                break;
            case FinalCallAssignmentStatement:
                assignCall<true>(*op, frame);
                break;
            case NamedCallAssignmentStatement:
                assignCall<false>(*op, frame);
                break;
            case ReturnStatement:
                returnValue(*op, frame, frame.object, nullptr, none);
                return;
            case LoopStepStatement:
                runLoopStep(*op, frame, frame.object, none);
                break;
            case JumpIfNotStatement:
                runJumpIfNot(*op, frame);
                break;
            case TreeTestStatement:
                testTree(*op, frame);
                break;
            case DirectTestStatement:
                testDirect(*op, frame);
                break;
            case JumpStatement:
                runJump(*op, frame);
                break;
            case StepStatement:
                runStep(*op, frame, frame.object, nullptr, none);
                break;
            case HeldStepStatement:
                stepLocal<true>(*op, vmGlobals(), frame, frame.object, nullptr);
                break;
            case HandlerStatement:
                op->run(*op, frame, frame.object, nullptr, none);
                break;
            default:
                __builtin_unreachable();
            }
        }
        // A statement that ended where its bytes end, or a jump that went to its target, goes on from the op
        // there; a return or a stop leaves nothing to look up.
        const uint8_t* code = frame.code;
        if (code == op->statementEnd) [[likely]]
            known = op->endOp;
        else if (code == op->target && code)
            known = op->targetOp;
        else if (!code)
            return;
    }
}

} // namespace

namespace {

// runWordArgument of a tree deeper than one operator on locals and constants, out of line, so that the
// common argument (`N - 1`) keeps a small frame.
[[gnu::noinline]] bool runTreeArgument(const VerifiedOp& argument, Frame& frame, void* value) {
    uint32_t word;
    if (!evalWordTree(argument, frame, word))
        return false;
    frame.code = argument.next;
    std::memcpy(value, &word, sizeof word);
    return true;
}

} // namespace

bool runWordArgument(const VerifiedOp& argument, Frame& frame, void* value) {
    if (vm::traceSwitch != 0)
        return false;
    if (!argument.wordOperands)
        return runTreeArgument(argument, frame, value);
    // An operator on locals and constants, as runFused runs it.
    if (!nativeHolds(argument))
        return false;
    vmGlobals().currentNative = argument.function;
    const uint32_t x = readWord(argument.aSource, argument.aWord, frame.locals);
    const uint32_t y = readWord(argument.bSource, argument.bWord, frame.locals);
    if (argument.lvalueOffset >= 0)
        nameLocalAt(frame, static_cast<size_t>(argument.lvalueOffset), argument.lvalueProperty);
    frame.code = argument.next;
    storeWordResult(argument, x, y, frame.locals, value);
    return true;
}

namespace {

// The callee the site remembers for the object now, while the counts it was found under hold; else null.
// A site whose arguments its call cannot run itself keeps no entry (rememberSiteCallee). `Named`: a
// virtual or global call.
template <bool Named>
[[gnu::always_inline]] inline const CalleeEntry* siteCallee(const VerifiedOp& op, const CallSite& site,
                                                            const UObject* object) {
    if (site.tables != codeGeneration.functionTables || site.forms != codeGeneration.preparedForms ||
        site.natives != codeGeneration.natives)
        return nullptr;
    const UClass* objectClass = nullptr;
    const UState* state = nullptr;
    if constexpr (Named) {
        objectClass = object->objectClass;
        if (op.token == token::VirtualFunction && object->stateFrame)
            state = object->stateFrame->state;
    }
    for (const CalleeEntry& entry : site.entries) {
        if (entry.objectClass == objectClass && entry.state == state)
            return entry.function ? &entry : nullptr;
    }
    return nullptr;
}

// An argument CallSite::plainArguments admits, into its parameter's place as runArgument runs it; false,
// with nothing done that the call's general way would not do again, for a remainder of a dividend too
// large to take on ints.
[[gnu::always_inline]] inline bool runPlainArgument(const VerifiedOp& argument, uint8_t kind, Frame& frame,
                                                    uint8_t* value) {
    if (kind == LocalArgument) {
        std::memcpy(value, nameLocal(argument, frame), 4);
        frame.code = argument.next;
        return true;
    }
    if (kind == OperatorArgument) {
        vmGlobals().currentNative = argument.function;
        const uint32_t x = readWord(argument.aSource, argument.aWord, frame.locals);
        const uint32_t y = readWord(argument.bSource, argument.bWord, frame.locals);
        if (argument.lvalueOffset >= 0)
            nameLocalAt(frame, static_cast<size_t>(argument.lvalueOffset), argument.lvalueProperty);
        frame.code = argument.next;
        storeWordResult(argument, x, y, frame.locals, value);
        return true;
    }
    if (kind == ConstantArgument) {
        std::memcpy(value, argument.constant, 4);
        frame.code = argument.next;
        return true;
    }
    const VerifiedOp& remainder = *argument.direct[0];
    int32_t dividend;
    std::memcpy(&dividend, frame.locals + remainder.aWord, sizeof dividend);
    if (dividend < -wholeFloatLimit || dividend > wholeFloatLimit)
        return false;
    vmGlobals().currentNative = remainder.function;
    if (remainder.lvalueOffset >= 0)
        nameLocalAt(frame, static_cast<size_t>(remainder.lvalueOffset), remainder.lvalueProperty);
    frame.code = argument.next;
    const int32_t result = dividend % argument.intDivisor;
    std::memcpy(value, &result, sizeof result);
    return true;
}

// The arguments of a call from its site into the callee's locals block, each as the general way runs it:
// what they leave on the frame it would leave again, a call with arguments leaving no skipped result. The
// count is read before any is written, which the block's bytes could otherwise stand for.
[[gnu::always_inline]] inline bool runPlainArguments(const VerifiedOp& op, const CalleeEntry& entry, Frame& frame,
                                                     uint8_t* block) {
    const uint8_t count = op.argumentCount;
    if (count == 0)
        return true;
    const CallSite& site = *op.site;
    const uint8_t* offsets = entry.parameterOffsets;
    for (uint8_t i = 0; i < count; ++i) {
        if (!runPlainArgument(*site.arguments[i], site.argumentKinds[i], frame, block + offsets[i]))
            return false;
    }
    frame.skippedResult = nullptr;
    return true;
}

// True while the bytes of a call's arguments are as its site kept them.
[[gnu::always_inline]] inline bool argumentsHold(const CallSite& site) {
    const auto differs = [&](int k) {
        uint64_t bytes;
        std::memcpy(&bytes, site.argumentLoad[k], sizeof bytes);
        return (bytes & site.argumentMask[k]) ^ site.argumentBytes[k];
    };
    if (site.argumentLoads == 1)
        return differs(0) == 0;
    if (site.argumentLoads == 2)
        return (differs(0) | differs(1)) == 0;
    return (differs(0) | differs(1) | differs(2) | differs(3)) == 0;
}

} // namespace

namespace {

// The body the call's site remembers for the object (CallSites.h), while no trace line is due; else null.
template <bool Named>
[[gnu::always_inline]] inline const CalleeEntry* siteEntry(const VerifiedOp& op, const UObject* object) {
    const CallSite* site = op.site;
    if (!site || !object || vm::traceSwitch != 0)
        return nullptr;
    return siteCallee<Named>(op, *site, object);
}

// What the general way checks of the callee and its form on every call, with the bytes of the call's
// arguments and of a leaf's body as verified: true where they hold. Checked once while no foreign run comes:
// only a foreign run changes any of them. The form is the function's while the site's count of forms holds
// (siteEntry).
[[gnu::always_inline]] inline bool calleeHolds(const VerifiedOp& op, const CalleeEntry& entry) {
    if (entry.heldAt == codeGeneration.foreignRuns)
        return true;
    const UFunction* function = entry.function;
    constexpr uint32_t otherCalls = FunctionFlags::Native | FunctionFlags::Singular;
    if (!entry.prepared->currentFor(function) || (function->functionFlags & otherCalls) ||
        !function->loaded || !function->linked)
        return false;
    // The arguments' bytes and the end of the parameters, where the call's comparison did not cover them.
    if (!op.argumentsCovered && !argumentsHold(*op.site))
        return false;
    // A leaf runs over the code it was verified from; another body's statements are confirmed as they run.
    if (entry.leaf) {
        const VerifiedOp& first = entry.verified->ops[0];
        if (first.spanLoad[0] && !first.longSpan ? !loadsHold(first.spanLoad, first.span, first.spanMask)
                                                 : !intact(first))
            return false;
    }
    entry.heldAt = codeGeneration.foreignRuns;
    return true;
}

// What the general way checks of the object and the call depth on every call: true where it would do more
// than run the body.
[[gnu::always_inline]] inline bool objectStops(const CalleeEntry& entry, const UObject* object) {
    return vmGlobals().callDepth > callDepthLimit || object->pendingKill ||
           (object->stateFrame && probeBlocked(*object, entry.prepared->probe));
}

// A final, virtual or global call into the leaf body its site remembers for the object, run as the general
// way would run it, its arguments all of those the site admits; false, with nothing done that the general
// way would not do again, where that way would do more.
[[gnu::always_inline]] inline bool runLeafCall(const VerifiedOp& op, const CalleeEntry* entry, Frame& frame,
                                               UObject* object, void* result) {
    const VerifiedCode& verified = *entry->verified;
    if (!calleeHolds(op, *entry) || objectStops(*entry, object))
        return false;
    // The leaf runs a level below the call, as in the body's own frame.
    const VerifiedOp& first = verified.ops[0];
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (!levelsFit(verified.levels + 1) || (outermostFrame > here && outermostFrame - here > maxExpressionStack))
        return false;

    // The locals block, zeroed where the leaf reads it: an operator on locals and constants reads only its
    // two words and the return value, a tree whatever it names.
    const VerifiedOp& leaf = *verified.leafOperator;
    alignas(16) uint8_t block[LocalsArena::slack];
    const uint8_t returnOffset = entry->returnOffset;
    if (leaf.wordOperands) {
        constexpr uint32_t zero = 0;
        if (leaf.aSource != ConstantWord)
            std::memcpy(block + leaf.aWord, &zero, sizeof zero);
        if (leaf.bSource != ConstantWord)
            std::memcpy(block + leaf.bWord, &zero, sizeof zero);
        std::memcpy(block + returnOffset, &zero, sizeof zero);
    } else {
        std::memset(block, 0, sizeof block);
    }
    if (!runPlainArguments(op, *entry, frame, block))
        return false;
    uint8_t* value = block + first.offset;
    if (leaf.wordOperands) {
        vmGlobals().currentNative = leaf.function;
        const uint32_t x = readWord(leaf.aSource, leaf.aWord, block);
        const uint32_t y = readWord(leaf.bSource, leaf.bWord, block);
        storeWordResult(leaf, x, y, block, value);
    } else {
        Frame body;
        body.object = object;
        body.locals = block;
        uint32_t word;
        if (!evalWordTree(leaf, body, word))
            return false;
        std::memcpy(value, &word, sizeof word);
    }
    if (result)
        std::memcpy(result, block + returnOffset, 4);
    frame.code = op.argumentsEnd + 1;
    return true;
}

// Below runHead, which it runs in place.
[[gnu::always_inline]] inline bool runBodyCall(const VerifiedOp& op, const CalleeEntry* entry, Frame& frame,
                                               UObject* object, void* result);

using SiteCall = bool (*)(const VerifiedOp& op, const CalleeEntry* entry, Frame& frame, UObject* object,
                          void* result);

// The call into the body its site remembers (runLeafCall, runBodyCall), or the general way where that does
// more. Its frame, which holds the callee's locals, is gone before any other call runs, so that calls nesting
// in their arguments take no more stack than the general way takes.
template <SiteCall Run>
[[gnu::noinline]] void callOrAtLarge(const VerifiedOp& op, const CalleeEntry* entry, Frame& frame,
                                     UObject* object, void* result, const ResultType& type) {
    if (Run(op, entry, frame, object, result))
        return;
    if (op.run == namedCall)
        namedCallAtLarge(op, frame, object, result, type);
    else
        finalCallAtLarge(op, frame, object, result);
}

} // namespace

// The verified calls: a body their site remembers runs from there, anything else the general way
// (CallFunction.cpp), which a site that never ran a body reaches first.
void finalCall(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (!op.site)
        return finalCallAtLarge(op, frame, object, result);
    if (const CalleeEntry* entry = siteEntry<false>(op, object))
        entry->leaf ? callOrAtLarge<runLeafCall>(op, entry, frame, object, result, type)
                    : callOrAtLarge<runBodyCall>(op, entry, frame, object, result, type);
    else
        finalCallAtLarge(op, frame, object, result);
}

void namedCall(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (!op.site)
        return namedCallAtLarge(op, frame, object, result, type);
    if (const CalleeEntry* entry = siteEntry<true>(op, object))
        entry->leaf ? callOrAtLarge<runLeafCall>(op, entry, frame, object, result, type)
                    : callOrAtLarge<runBodyCall>(op, entry, frame, object, result, type);
    else
        namedCallAtLarge(op, frame, object, result, type);
}

bool runLeafBody(const VerifiedCode& verified, const uint8_t* code, UObject* object, uint8_t* locals) {
    const VerifiedOp* direct = verified.leafOperator;
    if (!direct || verified.layoutCount != structLayoutCount || !levelsFit(verified.levels))
        return false;
    // The code it was verified from, before any of it is read.
    const VerifiedOp& first = verified.ops[0];
    if (first.at != code || !intact(first) || !nativeHolds(*direct))
        return false;
    // The stack check a body begins with, which the body's own frame would fail.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (expressionLevel == 0 || (outermostFrame > here && outermostFrame - here > maxExpressionStack))
        return false;
    const VerifiedOp& op = *direct;
    uint8_t* result = locals + first.offset;
    if (!op.wordOperands) {
        // A tree reading the object's variables and elements, over a frame of its locals and object only:
        // nothing reads the body's frame once it ends. A tree that asks for more runs in the body's frame.
        if (vm::traceSwitch != 0)
            return false;
        Frame leaf;
        leaf.object = object;
        leaf.locals = locals;
        uint32_t word;
        if (!evalWordTree(op, leaf, word))
            return false;
        std::memcpy(result, &word, sizeof word);
        return true;
    }
    enterNative(op, vmGlobals(), object);
    const uint32_t x = readWord(op.aSource, op.aWord, locals);
    const uint32_t y = readWord(op.bSource, op.bWord, locals);
    storeWordResult(op, x, y, locals, result);
    return true;
}

namespace {

[[gnu::always_inline]] inline bool isReturn(const VerifiedOp& op) {
    return op.run == returnValue || op.run == returnOperatorOfCalls;
}

// A return statement whose bytes were compared, its operand run in place. `OwnFrame`: the frame is the
// body's own and ends with it, so that nothing reads the lvalue a plain local would name on it.
template <bool OwnFrame>
[[gnu::always_inline]] inline void runReturn(const VerifiedOp& op, Frame& frame) {
    if (op.run == returnOperatorOfCalls) {
        returnOperatorOfCalls(op, frame, frame.object, nullptr, ResultType::any());
        return;
    }
    void* value = op.property ? frame.locals + op.offset : nullptr;
    if (const VerifiedOp* direct = op.direct[0]; direct && direct->run == localVariable) {
        if (OwnFrame && value && direct->copySize == 4)
            std::memcpy(value, frame.locals + direct->offset, 4);
        else
            readLocal(*direct, frame, value);
    } else {
        runOwnOperand(op, frame, value);
    }
    frame.code = nullptr;
}

// The first statement of a body, or the statement its int test leads to, as runStatements confirms it:
// held while no foreign run came since it was last confirmed.
[[gnu::always_inline]] inline StatementHolds headHolds(const VerifiedOp& op, uint64_t layoutCount) {
    return op.statementSeen == codeGeneration.foreignRuns ? StatementHolds::All
                                                          : confirmStatement(op, layoutCount);
}

// What a body's own frame made by a call from its site needs in place of VerifiedBodyGuard: nothing.
struct KeptLevel {
    explicit KeptLevel(const Frame&) {}
};

// An int test confirmed at the head of a body, as runStatements runs it.
[[gnu::always_inline]] inline const VerifiedOp* runHeadTest(const VerifiedOp& test, Frame& frame,
                                                            StatementHolds holds) {
    if (holds != StatementHolds::All)
        return runIntJumpIfNot(test, frame);
    switch (test.statementKind) {
    case IntTestStatement:
        return runHeldIntJumpIfNot<false, false>(test, frame);
    case FloatTestStatement:
        return runHeldIntJumpIfNot<false>(test, frame);
    default:
        return runHeldExtendedJumpIfNot(test, frame);
    }
}

// A statement confirmed since the last foreign run that is a return, by its kind or by its handler.
[[gnu::always_inline]] inline bool isHeldReturn(const VerifiedOp& op) {
    return op.statementSeen == codeGeneration.foreignRuns &&
           (op.statementKind == ReturnStatement || op.run == returnOperatorOfCalls);
}

// A guard clause whose test and both returns were confirmed together since the last foreign run (headSeen):
// the test, then the return it leads to, with no statement confirmed again.
template <bool OwnFrame>
[[gnu::always_inline]] inline bool runHeldHead(const VerifiedOp& first, Frame& frame) {
    StatementLoop loop;
    [[maybe_unused]] std::conditional_t<OwnFrame, KeptLevel, VerifiedBodyGuard> guard(frame);
    const VerifiedOp* next = first.statementKind == IntTestStatement
                                 ? runHeldIntJumpIfNot<false, false>(first, frame)
                                 : runHeadTest(first, frame, StatementHolds::All);
    if (!next)
        return false;
    runReturn<OwnFrame>(*next, frame);
    return true;
}

// A body that begins with a return (a one-line function), or with an int test that leads to a return (a
// guard clause), runs them here, without the statement loop; false where the statement loop goes on from
// the position left. The head counts as a statement loop: where it is the outermost, its end is a foreign
// run, so that code the host changes before the next entry is confirmed again. `OwnFrame`: the frame is the
// body's own, made by a call from its site, which checked the stack the body begins on and keeps the level
// it began at (runBodyCall).
template <bool OwnFrame = false>
[[gnu::always_inline]] inline bool runHead(const VerifiedCode& verified, Frame& frame) {
    const VerifiedOp* first = verified.ops.data();
    if (!verified.size || frame.code != first->at || !levelsFit(verified.levels))
        return false;
    if (first->headSeen == codeGeneration.foreignRuns)
        return runHeldHead<OwnFrame>(*first, frame);
    const bool test = first->run == intJumpIfNot;
    if (!test && !isReturn(*first))
        return false;
    StatementLoop loop;
    const StatementHolds holds = headHolds(*first, verified.layoutCount);
    if (holds == StatementHolds::No)
        return false;
    [[maybe_unused]] std::conditional_t<OwnFrame, KeptLevel, VerifiedBodyGuard> guard(frame);
    if (!test) {
        runReturn<OwnFrame>(*first, frame);
        return true;
    }
    // The test may have run the checked way, which counts as a foreign run where it changed anything. A
    // statement confirmed now is a return by its kind or by its handler.
    const VerifiedOp* next = runHeadTest(*first, frame, holds);
    if (!next || headHolds(*next, verified.layoutCount) != StatementHolds::All ||
        (next->statementKind != ReturnStatement && next->run != returnOperatorOfCalls))
        return false;
    const VerifiedOp* pass = first->test.passOp;
    const VerifiedOp* fail = first->test.failOp;
    if (holds == StatementHolds::All && pass && fail && isHeldReturn(*pass) && isHeldReturn(*fail))
        first->headSeen = codeGeneration.foreignRuns;
    runReturn<OwnFrame>(*next, frame);
    return true;
}

// A call into a body its site remembers that is no leaf, as the general way runs it (callVerified and
// callOver in CallFunction.cpp): its arguments into a zeroed locals block on the stack, then the body in its
// own frame, a level below the call, its form counted as used while it runs. False, with nothing done that
// the general way would not do again, where that way would do more: the body has not begun then.
[[gnu::always_inline]] inline bool runBodyCall(const VerifiedOp& op, const CalleeEntry* entry, Frame& frame,
                                               UObject* object, void* result) {
    if (!calleeHolds(op, *entry) || objectStops(*entry, object))
        return false;
    // The stack the body begins on, which its head runs on (runHead) and the statement loop checks again.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (outermostFrame > here && outermostFrame - here > maxExpressionStack)
        return false;
    alignas(16) uint8_t block[LocalsArena::slack] = {};
    if (!runPlainArguments(op, *entry, frame, block))
        return false;
    frame.code = op.argumentsEnd + 1;
    UFunction* function = entry->function;
    const VerifiedCode* verified = entry->verified;
    {
        VerifiedUse use(verified);
        ExpressionLevel level;
        Frame body = bodyFrame(frame, object, function, block, verified);
        CallDepthGuard depth;
        CurrentFrameScope current(&body);
        if (!runHead<true>(*verified, body))
            runStatements(body);
    }
    const UProperty* returned = function->returnProperty;
    if (!result || !returned)
        return true;
    // A layout the body ran may have moved the return value: it is copied as its property says then.
    if (verified->layoutCount == structLayoutCount) [[likely]]
        std::memcpy(result, block + entry->returnOffset, 4);
    else
        returned->copyValue(result, block + returned->offset);
    return true;
}

} // namespace

void runBody(Frame& frame) {
    if (!runHead(*static_cast<const VerifiedCode*>(frame.verified), frame))
        runStatements(frame);
}

} // namespace hv::verified
