// Object and class contexts, function calls and the direct native tokens.

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/CodeGeneration.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/CallFunction.h"
#include "vm/fast/PreparedCode.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/Tokens.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/natives/NativeWatch.h"

#include <string>

namespace hv::tokens {

namespace {

// A context without an object: the member is stepped over and nothing is written to the result, which
// the caller resets when it evaluated into storage of its own.
void skipMember(Frame& frame, void* result, const char* warning) {
    vm::scriptWarning(frame, warning);
    // Records which result was left unwritten. The assignment token compares this with its target
    // and resets the variable when the two match.
    frame.skippedResult = result;
    // With no lvalue address, an enclosing array element, struct member or assignment sees that
    // the member named no storage and writes to none.
    frame.lvalueAddress = nullptr;
    // The size counts only the member's own code, not the two size bytes or the byte after them: a
    // size of 5 moves the position 2 + 1 + 5 = 8 bytes in all.
    const uint16_t memberSize = frame.readU16();
    frame.readByte();
    frame.skip(memberSize);
}

} // namespace

// A function without a return value writes nothing. The function is laid out first: one whose class has
// not been bound yet learns its return value only then.
void callFound(Frame& frame, UObject* object, UFunction* function, void* result, const ResultType& type) {
    if (function)
        function->ensureLinked();
    // For a function that returns nothing the result becomes null, so the call gets no place to
    // write and the caller's storage keeps its value. A null function passes through with the
    // result unchanged.
    if (result && function) {
        if (function->returnProperty)
            checkResult(frame, type, storageType(function->returnProperty));
        else
            result = nullptr;
    }
    callFunction(frame, object, function, result);
}

// Evaluates the context expression, then runs the member token with that object in place of the
// current one. The result and its type are handed on as they are, so the member writes straight
// into the caller's storage. The frame's own object does not change, so expressions evaluated
// against it inside the member still see the running object.
void objectContext(Frame& frame, UObject* object, void* result, const ResultType& type) {
    UObject* context = nullptr;
    stepFrame(frame, object, &context, ResultType::reference());
    if (!context) {
        skipMember(frame, result, "accessed None");
        return;
    }
    // The size and the byte matter only when the member is skipped, but they must be read here to
    // reach the member's token.
    frame.readU16();
    frame.readByte();
    stepFrame(frame, context, result, type);
}

// Runs the member on the default object of a class found at run time. The class expression is
// evaluated against the frame's object, not the object passed in, which is ignored.
void classContext(Frame& frame, UObject*, void* result, const ResultType& type) {
    UObject* value = nullptr;
    stepFrame(frame, frame.object, &value, ResultType::reference());
    // A null value and an object that is not a class both fail the cast and take the skipping
    // path.
    auto* cls = dynamic_cast<UClass*>(value);
    if (!cls) {
        skipMember(frame, result, "accessed null class context");
        return;
    }
    frame.readU16();
    frame.readByte();
    // The class is loaded and bound first; only then is its default object taken and handed to the
    // member.
    preloadObject(cls);
    cls->bind();
    stepFrame(frame, cls->defaultObject.get(), result, type);
}

// Calls the function named directly by the operand. A matching prepared slot saves the index
// lookup and the cast; otherwise the operand is decoded and kept in the slot for the next run.
// Both ways move past the same four operand bytes before the arguments are evaluated.
void finalCall(Frame& frame, UObject* object, void* result, const ResultType& type) {
    PreparedOperand* slot = vm::preparedOperand(frame);
    if (vm::operandMatches(frame, slot)) {
        frame.code += 4;
        callFound(frame, object, static_cast<UFunction*>(const_cast<UObject*>(slot->object)), result, type);
        return;
    }
    const uint32_t index = frame.readU32();
    UObject* operand = objectFromIndex(index);
    auto* function = dynamic_cast<UFunction*>(operand);
    // Only an object of another kind is a fault. A null operand goes on as a null function and is
    // not kept in the slot, so it is decoded again next time.
    if (operand && !function)
        throwInvalidOperand(frame, token::FinalFunction);
    if (slot && function)
        *slot = {function, index, token::FinalFunction};
    callFound(frame, object, function, result, type);
}

// Looks the function up by name on the object at each call, so nothing is kept between runs. A
// missing function gives a warning, yet the call still goes ahead with null, because the arguments
// follow in the code and callFunction takes over from here.
void virtualCall(Frame& frame, UObject* object, void* result, const ResultType& type) {
    const Name name = frame.readName();
    UFunction* function = vm::namedFunction(object, name, true);
    if (!function)
        vm::scriptWarning(frame, "function not found: " + name.str());
    callFound(frame, object, function, result, type);
}

// Differs from virtualCall in the flag given to the lookup and in giving no warning of its own
// when the name is not found.
void globalCall(Frame& frame, UObject* object, void* result, const ResultType& type) {
    callFound(frame, object, vm::namedFunction(object, frame.readName(), false), result, type);
}

// The native and its declaring function sit in two tables under the same index, which the caller
// must keep within the range of both.
void nativeCall(Frame& frame, UObject* object, void* result, const ResultType& type, uint32_t nativeIndex) {
    VmGlobals& vm = vmGlobals();
    NativeFunction native = vm.natives[nativeIndex];
    UFunction* function = vm.nativeFunctions[nativeIndex];
    // An empty entry is replaced, so there is a callable function below, and the result check can
    // tell an unimplemented native from an undeclared one.
    if (!native)
        native = unimplementedNative;
    vm::traceCall("native", object, function);
    // Skipped when there is no result or when the caller accepts any form. Otherwise a declaration
    // without a return value nulls the result, and a real native without a declaration throws,
    // since what it would write cannot be checked.
    if (result && type.form() != ResultType::Form::Any) {
        // What a native writes is what its function declares.
        if (function && function->returnProperty)
            checkResult(frame, type, storageType(function->returnProperty));
        else if (function)
            result = nullptr;
        else if (native != unimplementedNative)
            throwBytecodeFault(frame, "native " + std::to_string(nativeIndex) + " has no declared function");
    }
    vm.currentNative = function;
    // Lives until the end of this function and so spans the native's whole run.
    vm::ForeignRun ran;
    vm::enterNativeCode(native, object, frame, result, function);
}

} // namespace hv::tokens
