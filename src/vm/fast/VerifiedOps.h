#pragma once

#include "vm/fast/VerifiedCode.h"
#include "vm/system/NativeTable.h"

#include <span>

namespace hv {
struct PreparedCode;
}

// The handlers of verified expressions (VerifiedOps.cpp); the verifier picks them.
namespace hv::verified {

// The arithmetic of the fused operator natives.
enum Operation : uint8_t {
    IntAdd = 1,
    IntSubtract,
    IntMultiply,
    IntLess,
    IntGreater,
    IntLessEqual,
    IntGreaterEqual,
    IntEqual,
    IntNotEqual,
    IntAnd,
    IntXor,
    IntOr,
    FloatAdd,
    FloatSubtract,
    FloatMultiply,
    FloatRemainder,
    FloatLess,
    FloatGreater,
    FloatLessEqual,
    FloatGreaterEqual,
    PreIncrement,
    PreDecrement,
    PostIncrement,
    PostDecrement,
    // Steps by an operand: `+=` and `-=` on an int or a float local, by a local or a constant.
    IntAddAssign,
    IntSubtractAssign,
    FloatAddAssign,
    FloatSubtractAssign,
    // `*=` and `/=` on an int by a float, and on a float: on no local, which the checked natives step
    // (variableStep, placedStep).
    IntMultiplyAssign,
    IntDivideAssign,
    FloatMultiplyAssign,
    FloatDivideAssign,
};

// The operators of an element's index read with the element (`Keys[J - 1]`, `Grid[Y * 16 + X]`).
constexpr bool indexArithmetic(uint8_t operation) {
    return operation == IntAdd || operation == IntSubtract || operation == IntMultiply || operation == IntAnd ||
           operation == IntXor || operation == IntOr;
}

// The short-circuit natives run fused (shortCircuit).
enum ShortCircuit : uint8_t {
    ShortCircuitAnd = 1,
    ShortCircuitOr,
};

// The arithmetic of the fused vector natives (fusedVector).
enum VectorOperation : uint8_t {
    VectorScale = 1, // vector * float
    VectorScaleLeft, // float * vector
    VectorDivide,    // vector / float
    VectorAdd,
    VectorSubtract,
    VectorDot,
    VectorSize, // VSize: the only operand
    // In place on the first operand, as `*=`, `+=` and `-=` change it.
    VectorScaleAssign,
    VectorAddAssign,
    VectorSubtractAssign,
};

void localVariable(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// Instance and default variables of the object that holds them as verified, else the checked way.
void instanceVariable(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void defaultVariable(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A member of a struct local, instance or default variable, read in place.
void structMember(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// An element of a fixed array, its index bounded as on the checked way.
void arrayElement(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// An object context: the member runs against the object, or is passed over with a warning on None.
void context(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void constant(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A name constant while the name table holds its entry (a table cut back to a mark runs it the checked way).
void nameConstant(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A string constant whose text and terminator lie in the op's own comparison.
void stringConstant(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void self(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void nothing(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void stop(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void assignment(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// An assignment to the storage its target names when it runs.
void storageAssignment(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void jump(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void jumpIfNot(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void returnValue(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A switch on a value of at most eight bytes whose labels are constants (SwitchPayload): the value compared
// with each label's as a word, in the labels' order; the checked way while a label's bytes or its name are
// not as verified.
void switchByValue(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A case label the statements before it run into: its constant run, as the checked way runs it.
void caseLabel(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// `&&` or `||` (OperatorPayload::operation a ShortCircuit): the left operand, then the right one unless the
// skip passes it over, read as the native reads them, the native entered as its call would.
void shortCircuit(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A return of a fused operator on two calls' results (`return Fib(N - 1) + Fib(N - 2);`) whose own comparison
// covers the operator and the first call: both calls made directly, the operator's value written into the
// return value.
void returnOperatorOfCalls(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void finalCall(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A virtual or global call: the final call of the function it was verified with while the object's class
// and state run that one, else the checked way.
void namedCall(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void nativeCall(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void fusedBinary(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void fusedStep(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// The same steps of an operand that is no int or float local (an instance variable, an array element, a
// struct member, ...): changed in place where it names a variable that holds the value, as the native does.
void variableStep(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// variableStep of a variable a word tree reads in place, by nothing, a word leaf or tree or such an operand
// converted between int and float (OperatorPayload::placedKind): the variable found, its operand read and the
// step made without a dispatch; variableStep where that one would do more.
void placedStep(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A step statement with the jump back after it and the loop test it leads to, or with the test right after
// it, in one (VerifiedLoops.h).
void loopStep(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// loopStep and jumpIfNot on an int or float local stepped by one, a constant or a local, and an int or float
// comparison of locals, constants and operators of those (VerifiedOp::test()), read inline.
void intLoopStep(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void intJumpIfNot(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// intLoopStep of a loop of no other statement (IntTest::repeats): its rounds run without a dispatch.
void intSelfLoop(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
void conversion(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);
// A vector native of VectorOperation on operands with a fixed end, run without the native's own reads.
void fusedVector(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

// What the fused forms of other files share with these handlers (VerifiedStrings.cpp).
// True while the op's native number leads to the native and the function it was verified with.
bool nativeStillHolds(const VerifiedOp& op);
// Enters the op's native as its call would: the trace line, the native running.
void enterFusedNative(const VerifiedOp& op, const UObject* object);
// Runs the op the checked way, from its token.
void runOpChecked(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type);

// Runs an argument the call it belongs to keeps (CallPayload::firstArgument) into its parameter's place,
// which takes its value; the caller has compared the argument's bytes.
void runArgument(const VerifiedOp& argument, Frame& frame, void* value, const ResultType& type);

// The address of a leaf of a flat tree (WordStep) that lies in a struct, an object or an array, with the
// lvalue base and property its handler names; null, with nothing observable done, where the holder does not
// hold it as verified or an index lies out of bounds.
uint8_t* placedLeaf(uint8_t kind, const VerifiedOp& leaf, Frame& frame, uint8_t*& base, UProperty*& property);

// The code of a word tree's step of that operator on operands of those kinds (WordStep::Kind) and leaves
// (WordStep::aOp; an element's index picks its form); and the code of the step that ends a tree's steps.
WordStepRun wordStepRun(uint8_t operation, uint8_t aKind, uint8_t bKind, const VerifiedOp* aLeaf,
                        const VerifiedOp* bLeaf);
WordStepRun wordStepsEnd();

// Runs the statements of a frame that runs verified code, until its code ends; statements that were not
// verified run the checked way.
void runBody(Frame& frame);

// Runs a body that is one return of a word tree (`return A + B;`, `return (S + Size) & 0xFFFF;`), its code at
// `code`, over its locals block on the object, as runBody would, without a frame of its own; false, with
// nothing done, for any other body or where runBody would do more (a native replaced, the layouts or the
// code changed, the bounds).
bool runLeafBody(const VerifiedCode& verified, const uint8_t* code, UObject* object, uint8_t* locals);

// The final and the named call where their site runs no leaf body (CallFunction.cpp).
void finalCallAtLarge(const VerifiedOp& op, Frame& frame, UObject* object, void* result);
void namedCallAtLarge(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type);
// A call from its site whose first `ran` arguments ran into the zeroed locals block `block` of `function`, run
// on from there as the general way runs it, while the caller keeps `verified` in use.
void finishSiteCall(const VerifiedOp& op, Frame& frame, UObject* object, UFunction* function,
                    PreparedCode* prepared, const VerifiedCode* verified, uint8_t* block, size_t ran, void* result);

// Runs a call's argument that is a word tree (VerifiedOp::wordTree) into its parameter's place `value`, as
// runArgument would, while no trace line is due; false, with nothing done that runArgument would not do
// again, otherwise.
bool runWordArgument(const VerifiedOp& argument, Frame& frame, void* value);

// True while the native number leads to `native` and `function`, as the table held them at the count
// `seen`; a table that changed since is read, and `seen` moves on to its count when it still holds them.
bool nativeConfirmed(uint32_t index, NativeFunction native, const UFunction* function, uint64_t& seen);

// True while every operator of the tree the op heads, down through the operands `node` runs, leads to the
// native it was verified with.
[[gnu::noinline]] bool treeNativesConfirmed(const VerifiedOp& op, VerifiedHandler node);

// A system native that verified code runs fused, and the operation it runs as.
struct FusedNative {
    int32_t number;
    uint8_t operation;
};

// The operation `fused` gives the native number when `native` is the system native of that number in
// `system`; 0 otherwise.
uint8_t fusedOperationIn(std::span<const FusedNative> fused, std::span<const vm::NumberedNative> system,
                         uint32_t nativeIndex, NativeFunction native);

// The fused arithmetic of the system native with that number, when `native` is that system native and
// its operands and result are 32-bit values; 0 otherwise.
uint8_t fusedOperation(uint32_t nativeIndex, NativeFunction native);
// The VectorOperation of the system native with that number, when `native` is that system native; 0
// otherwise.
uint8_t vectorOperation(uint32_t nativeIndex, NativeFunction native);
// The ShortCircuit of the system native with that number, when `native` is that system native; 0 otherwise.
uint8_t shortCircuitOperation(uint32_t nativeIndex, NativeFunction native);
// True when `native` is the system native of that number and that one is an operator that only computes its
// value from its operands (OperatorPayload::quiet).
bool quietNative(uint32_t nativeIndex, NativeFunction native);

} // namespace hv::verified
