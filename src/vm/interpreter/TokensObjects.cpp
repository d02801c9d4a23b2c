// New objects, casts and struct comparison.

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/ObjectFlags.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ScratchValue.h"
#include "vm/interpreter/Tokens.h"

namespace hv::tokens {

namespace {

// Object flags a script may give a new object.
constexpr uint32_t newObjectFlagMask = ObjectFlags::NotForClient | ObjectFlags::NotForServer |
                                       ObjectFlags::NotForEdit | ObjectFlags::Transient |
                                       ObjectFlags::Public | ObjectFlags::Transactional;

// A class operand: null for index 0, a fault for an object that is not a class.
UClass* readClass(Frame& frame, uint8_t token) {
    UObject* operand = readObject(frame);
    auto* cls = dynamic_cast<UClass*>(operand);
    if (operand && !cls)
        throwInvalidOperand(frame, token);
    return cls;
}

// An expression that writes nothing leaves the initial value in place, so the caller chooses what
// that case means.
UObject* readReference(Frame& frame, UObject* initial) {
    UObject* value = initial;
    stepFrame(frame, frame.object, &value, ResultType::reference());
    return value;
}

// Shared by both comparison tokens. The code holds the struct type, then the two values. The
// answer is 1 when the outcome of the comparison equals wantEqual: two different structs give 0
// for the equality token and 1 for the inequality token.
void compareStructs(Frame& frame, void* result, const ResultType& type, bool wantEqual, uint8_t token) {
    auto* structType = dynamic_cast<UStruct*>(readObject(frame));
    // A null operand is a fault here, unlike in readClass, because the scratch values cannot be
    // laid out without a type.
    if (!structType)
        throwInvalidOperand(frame, token);
    // Each side has its own scratch value, so evaluating the second cannot overwrite the first.
    ScratchValue a(structType);
    ScratchValue b(structType);
    stepFrame(frame, frame.object, a.data(), ResultType::ofStruct(structType));
    stepFrame(frame, frame.object, b.data(), ResultType::ofStruct(structType));
    const int32_t value = structType->identicalStruct(a.data(), b.data()) == wantEqual ? 1 : 0;
    deliver(frame, result, type, ResultType::bytes(sizeof value), value);
}

} // namespace

// Evaluates outer, name, flags and class in the order they stand in the code, and creates the
// object only after all four. A missing class therefore yields None with the position still
// correct.
void newObject(Frame& frame, UObject* object, void* result, const ResultType& type) {
    // Checked before the operands run, so a result of the wrong type throws before any object has
    // been made.
    if (result)
        checkResult(frame, type, ResultType::reference());
    // The current object is the outer when the expression writes nothing. One that evaluates to
    // None gives a null outer, which the Transient package replaces below.
    UObject* outer = readReference(frame, object);
    Name name;
    stepFrame(frame, frame.object, &name, ResultType::name());
    int32_t flags = 0;
    stepFrame(frame, frame.object, &flags, ResultType::bytes(sizeof flags));
    // A reference to something other than a class becomes null and is treated like None.
    auto* cls = dynamic_cast<UClass*>(readReference(frame, nullptr));

    UObject* made = nullptr;
    if (cls) {
        if (!outer)
            outer = findOrCreatePackage(Name("Transient"));
        // Flags outside the mask are dropped without a warning. The hv:: qualifier is needed
        // because the plain name would find this token handler.
        made = hv::newObject(cls, outer, name, static_cast<uint32_t>(flags) & newObjectFlagMask);
    }
    deliver(frame, result, type, ResultType::reference(), made);
}

// The class operand comes before the value in the code. The value is evaluated even when the class
// is null, so the position ends up past it. A failed cast delivers None without a warning.
void objectCast(Frame& frame, UObject*, void* result, const ResultType& type) {
    UClass* cls = readClass(frame, token::DynamicCast);
    UObject* value = readReference(frame, nullptr);
    UObject* cast = value && cls && value->isA(cls) ? value : nullptr;
    deliver(frame, result, type, ResultType::reference(), cast);
}

// Tests the value as a class, not as an instance: it must itself be the given class or extend it.
// An ordinary object delivers None even if its own class would match.
void classCast(Frame& frame, UObject*, void* result, const ResultType& type) {
    UClass* cls = readClass(frame, token::ClassCast);
    UObject* value = readReference(frame, nullptr);
    auto* valueClass = dynamic_cast<UClass*>(value);
    UObject* cast = valueClass && cls && valueClass->isChildOf(cls) ? value : nullptr;
    deliver(frame, result, type, ResultType::reference(), cast);
}

// The token is passed along only to be named in the fault for a bad struct operand.
void structEqual(Frame& frame, UObject*, void* result, const ResultType& type) {
    compareStructs(frame, result, type, true, token::StructEqual);
}

// Delivers the opposite of structEqual for the same operands, through the same evaluation.
void structNotEqual(Frame& frame, UObject*, void* result, const ResultType& type) {
    compareStructs(frame, result, type, false, token::StructNotEqual);
}

} // namespace hv::tokens
