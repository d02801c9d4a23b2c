#include "vm/calls/CallFunction.h"
#include "vm/natives/NativeRegistry.h"

#include "core/Frame.h"
#include "core/StateFrame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UState.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/CodeGeneration.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/CallGuards.h"
#include "vm/calls/LocalsArena.h"
#include "vm/fast/CallSites.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedCallArguments.h"
#include "vm/fast/VerifiedLocals.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/ResultType.h"
#include "vm/interpreter/RunCode.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/Tokens.h"
#include "vm/natives/NativeWatch.h"
#include "vm/states/Probes.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace hv {

using vm::codeGeneration;

namespace {

// At most this many out parameters of one call are copied back.
constexpr int maxOutParameters = 32;

// An out parameter and the caller's variable its value goes back to. No member initialisers: the
// record array of a call is left uninitialised, only its first `outCount` entries are written and read.
struct OutParameter {
    void* address;
    const UProperty* parameter;
};

// The parameters and locals of one script call: a value of the function on the thread's locals arena,
// zero-filled and initialised, destroyed and given back with the holder. `Plain`: the caller knows that no
// local owns memory.
template <bool Plain = false> class LocalsBlock {
public:
    explicit LocalsBlock(const UFunction* function)
        : function_(function), size_(static_cast<size_t>(function->size) + 16),
          arena_(LocalsArena::forThisThread()), bytes_(arena_.take(size_)) {
        // initStruct zeroes the function's own bytes; the 16 after them are zeroed here. Locals that own
        // nothing need only the zeroes.
        if (Plain || function->destructibleProperties.empty()) {
            zero(bytes_, size_);
            return;
        }
        std::memset(bytes_ + function->size, 0, 16);
        function_->initStruct(bytes_);
    }
    ~LocalsBlock() {
        if (!Plain && !function_->destructibleProperties.empty())
            function_->destroyStruct(bytes_);
        arena_.giveBack(size_);
    }
    LocalsBlock(const LocalsBlock&) = delete;
    LocalsBlock& operator=(const LocalsBlock&) = delete;

    uint8_t* data() const { return bytes_; }

private:
    // The blocks of most functions are at most the arena's slack: zeroed as that many bytes in whole
    // lines, which the arena keeps inside the chunk past the block.
    static void zero(uint8_t* bytes, size_t size) {
        if (size > LocalsArena::slack) {
            std::memset(bytes, 0, size);
            return;
        }
        std::memset(bytes, 0, LocalsArena::slack);
    }

    const UFunction* function_;
    size_t size_;
    LocalsArena& arena_;
    uint8_t* bytes_;
};

void runNative(Frame& frame, UObject* object, UFunction* function, void* result) {
    if (!function->nativeFunction)
        function->nativeFunction = resolveNative(function);
    vm::traceCall("native", object, function);
    vmGlobals().currentNative = function;
    vm::ForeignRun ran;
    vm::enterNativeCode(function->nativeFunction, object, frame, result, function);
}

// A plain value of `size` bytes, the 4 of an int, float or bool inline.
inline void copyPlain(void* to, const void* from, size_t size) {
    if (size == 4)
        std::memcpy(to, from, 4);
    else
        std::memcpy(to, from, size);
}

// True when the caller's variable can take the parameter's value whole: copying it back writes
// nothing beyond the variable.
bool takesValueOf(const UProperty* variable, const UProperty* parameter) {
    return variable && storageType(variable).accepts(storageType(parameter));
}

// Evaluates one argument into its parameter's place with `step(value, type)` and records the parameter
// when it is an out parameter whose argument is a variable.
template <class Step>
inline void evaluateArgument(Frame& frame, const UProperty* parameter, uint8_t* value, const ResultType& type,
                             std::array<OutParameter, maxOutParameters>& outs, int& outCount, Step step) {
    frame.skippedResult = nullptr;
    if (parameter->propertyFlags & PropertyFlags::OutParameter) {
        frame.lvalueAddress = nullptr;
        step(value, type);
        if (frame.lvalueAddress && outCount < maxOutParameters && takesValueOf(frame.lvalueProperty, parameter))
            outs[outCount++] = {frame.lvalueAddress, parameter};
    } else {
        step(value, type);
    }
    if (frame.skippedResult == value)
        parameter->resetValue(value);
    frame.skippedResult = nullptr;
}

// Evaluates the arguments, from the parameter `first` on (those before it ran already, not through `call`),
// into the locals block and records the out parameters whose arguments are variables. Returns the number
// recorded.
// The storage types of the parameters come from the function's verified form while its layouts hold. The
// arguments a verified call keeps run from it while the position reaches each and its bytes hold; the
// rest run through stepFrame.
int evaluateArguments(Frame& frame, const UFunction* function, uint8_t* locals,
                      std::array<OutParameter, maxOutParameters>& outs, const VerifiedCode* verified,
                      const VerifiedOp* call, size_t first = 0) {
    int outCount = 0;
    const std::vector<UProperty*>& parameters = function->parameters;
    // An argument may run a layout: the forms are compared with the layouts before each.
    ResultType looked = ResultType::any();
    auto typeOf = [&](size_t i) -> const ResultType& {
        if (verified && verified->layoutCount == structLayoutCount)
            return verified->parameterTypes[i];
        looked = storageType(parameters[i]);
        return looked;
    };
    size_t i = first;
    if (call) {
        const VerifiedOp* argument = call->call().firstArgument;
        // The parameters are built with the layouts: while those the call was verified against hold, it
        // has no more arguments than the function has parameters.
        for (; i < call->call().argumentCount; ++i) {
            if (frame.code != argument->at || call->layoutCount != structLayoutCount || !intact(*argument))
                break;
            const UProperty* parameter = parameters[i];
            evaluateArgument(frame, parameter, locals + parameter->offset, typeOf(i), outs, outCount,
                             [&](uint8_t* value, const ResultType& type) {
                                 verified::runArgument(*argument, frame, value, type);
                             });
            argument = nextArgument(argument);
        }
        if (i == parameters.size() && call->call().argumentsEnd && frame.code == call->call().argumentsEnd &&
            call->layoutCount == structLayoutCount && *frame.code == token::EndOfParameters) {
            ++frame.code;
            return outCount;
        }
    }
    for (; i < function->parameters.size(); ++i) {
        const UProperty* parameter = function->parameters[i];
        if (frame.peekToken() == token::EndOfParameters) {
            frame.readByte();
            return outCount;
        }
        evaluateArgument(frame, parameter, locals + parameter->offset, typeOf(i), outs, outCount,
                         [&](uint8_t* value, const ResultType& type) { stepFrame(frame, frame.object, value, type); });
    }
    if (frame.peekToken() == token::EndOfParameters)
        frame.readByte();
    else
        vm::scriptWarning(frame, "missing end of function parms calling " + function->pathName());
    return outCount;
}

// True when the body of the function is to run on the object. Bodies are skipped on no object, on a
// deleted one, for a probe event the object's state keeps from it, and for a singular function that
// already runs on the object.
bool bodyRuns(const UObject* object, const UFunction* function, const PreparedCode* prepared) {
    if (!object || object->pendingKill)
        return false;
    // Only a state frame keeps a probe event from the object; a function whose name is none is never kept.
    if (object->stateFrame && !(prepared && prepared->probe < 0) &&
        probeBlocked(*object, prepared ? prepared->probe : probeIndex(function->name)))
        return false;
    return !((function->functionFlags & FunctionFlags::Singular) && object->inSingular);
}

// Runs the function's body on the object over its locals block, called from the frame.
inline void runFunctionBody(Frame& frame, UObject* object, UFunction* function, uint8_t* locals,
                            const VerifiedCode* verified) {
    Frame body = bodyFrame(frame, object, function, locals, verified);
    VerifiedUse use(verified);
    BodyGuard guard(object, function);
    CurrentFrameScope current(&body);
    if (verified)
        verified::runBody(body);
    else
        runCode(body);
}

// runFunctionBody for a verified callee that is no singular function, whose form the caller's use count
// keeps: the body's frame, the call depth and the current frame, with nothing else to count or mark.
[[gnu::always_inline]] inline void runVerifiedBody(Frame& frame, UObject* object, UFunction* function,
                                                   uint8_t* locals, const VerifiedCode* verified) {
    Frame body = bodyFrame(frame, object, function, locals, verified);
    CallDepthGuard depth;
    CurrentFrameScope current(&body);
    verified::runBody(body);
}

inline void copyReturnValue(void* result, const UFunction* function, const uint8_t* locals,
                            const VerifiedCode* verified) {
    if (!result || !function->returnProperty)
        return;
    const uint8_t* value = locals + function->returnProperty->offset;
    if (verified && verified->layoutCount == structLayoutCount && verified->returnCopySize && result != value)
        copyPlain(result, value, verified->returnCopySize);
    else
        function->returnProperty->copyValue(result, value);
}

// The callee's prepared form and its verified form, when a verified call may take its arguments straight
// into the callee's locals: every parameter has a verified argument, the callee is a script function with
// plain locals that runs verified, no trace line is due and the call depth is under its limit. Anything
// else goes the general way, which warns and fails as ever.
struct DirectCallee {
    PreparedCode* prepared;
    const VerifiedCode* verified;
};

inline DirectCallee directCallee(const VerifiedOp& call, UFunction* function) {
    constexpr uint32_t otherCalls = FunctionFlags::Native | FunctionFlags::Singular;
    if (!call.call().argumentsEnd || call.layoutCount != structLayoutCount || vm::traceSwitch != 0 ||
        (function->functionFlags & otherCalls) || !function->loaded || !function->linked ||
        vmGlobals().callDepth > callDepthLimit)
        return {nullptr, nullptr};
    PreparedCode* prepared = vm::preparedCode(function);
    const VerifiedCode* verified = prepared ? vm::verifiedCode(*prepared, function) : nullptr;
    if (!verified || !verified->plainLocals)
        return {nullptr, nullptr};
    return {prepared, verified};
}

// The zeroed locals block of a call of at most this many bytes (its function's size and the 16 after it)
// lies on the stack: nothing owns memory in it and nothing keeps it past the call.
constexpr size_t stackBlockSize = LocalsArena::slack;

// A call over the zeroed locals block `block` whose first `i` arguments ran verified (runKeptArguments): the
// others, or the end of the parameters, run the general way, then the body runs and its value is copied.
[[gnu::always_inline]] inline void finishCall(Frame& frame, UObject* object, UFunction* function, void* result,
                                              const VerifiedOp& call, DirectCallee callee, uint8_t* block,
                                              size_t i) {
    const VerifiedCode* verified = callee.verified;
    // Every argument ran verified: as many as the parameters under the layouts the call was verified with.
    if (i == call.call().argumentCount && frame.code == call.call().argumentsEnd && call.layoutCount == structLayoutCount &&
        (call.call().argumentsCovered || *frame.code == token::EndOfParameters)) [[likely]] {
        ++frame.code;
    } else {
        // No parameter is an out parameter: nothing is recorded to copy back.
        std::array<OutParameter, maxOutParameters> outs;
        evaluateArguments(frame, function, block, outs, verified, nullptr, i);
    }
    // A layout run by an argument renews the function's prepared and verified forms.
    if (verified->layoutCount != structLayoutCount) [[unlikely]] {
        callee.prepared = vm::preparedCode(function);
        verified = callee.prepared ? vm::verifiedCode(*callee.prepared, function) : nullptr;
    }
    // A body that is one return of a word tree runs without a frame of its own; the others on the form the
    // call counted, unless an argument renewed it (or the function is singular, which directCallee leaves
    // out).
    if (bodyRuns(object, function, callee.prepared)) {
        if (verified != callee.verified || (function->functionFlags & FunctionFlags::Singular)) [[unlikely]]
            runFunctionBody(frame, object, function, block, verified);
        else if (!(verified->leafOperator &&
                   verified::runLeafBody(*verified, function->code.data(), object, block)))
            runVerifiedBody(frame, object, function, block, verified);
    }
    // An int, float or bool in the common case; the callee has a return value where there is a result.
    if (result && verified == callee.verified && verified->returnCopySize == 4 &&
        verified->layoutCount == structLayoutCount) [[likely]] {
        const uint8_t* value = block + function->returnProperty->offset;
        if (result != value) {
            std::memcpy(result, value, 4);
            return;
        }
    }
    copyReturnValue(result, function, block, verified);
}

// A call whose callee's form directCallee gave, over the zeroed locals block `block`: each argument the call
// keeps runs into its parameter's place while its bytes and the layouts hold, then finishCall.
[[gnu::always_inline]] inline void callOver(Frame& frame, UObject* object, UFunction* function, void* result,
                                            const VerifiedOp& call, DirectCallee callee, uint8_t* block) {
    const VerifiedCode* verified = callee.verified;
    VerifiedUse argumentsUse(verified);
    const size_t i = verified::runKeptArguments(call, frame, function, *verified, block);
    finishCall(frame, object, function, result, call, callee, block, i);
}

// callOver with a locals block on the locals arena, out of line: the caller's frame keeps one call's state.
[[gnu::noinline]] void callOverArena(Frame& frame, UObject* object, UFunction* function, void* result,
                                     const VerifiedOp& call, DirectCallee callee) {
    LocalsBlock<true> locals(function);
    callOver(frame, object, function, result, call, callee, locals.data());
}

// callOver with the locals block of the call: on the stack when small, else on the locals arena.
[[gnu::always_inline]] inline void callDirect(Frame& frame, UObject* object, UFunction* function,
                                              void* result, const VerifiedOp& call, DirectCallee callee) {
    if (static_cast<size_t>(function->size) + 16 > stackBlockSize) {
        callOverArena(frame, object, function, result, call, callee);
        return;
    }
    alignas(16) uint8_t block[stackBlockSize] = {};
    callOver(frame, object, function, result, call, callee, block);
}

} // namespace

UFunction* vm::namedFunction(const UObject* object, Name name, bool inState) {
    if (!object || !object->objectClass)
        return nullptr;
    if (inState) {
        const StateFrame* state = object->stateFrame.get();
        if (UFunction* function = state && state->state ? state->state->findFunction(name) : nullptr)
            return function;
    }
    return object->objectClass->findFunction(name);
}

void callFunction(Frame& frame, UObject* object, UFunction* function, void* result, const VerifiedOp* call) {
    if (!function) {
        discardArguments(frame);
        return;
    }
    if (function->functionFlags & FunctionFlags::Native) {
        runNative(frame, object, function, result);
        return;
    }
    if (!function->loaded)
        preloadObject(function);
    if (!function->linked)
        function->ensureLinked();
    if (vmGlobals().callDepth > callDepthLimit) {
        vm::criticalScriptError(frame, recursionMessage);
        discardArguments(frame);
        return;
    }

    PreparedCode* prepared = vm::preparedCode(function);
    const VerifiedCode* verified = prepared ? vm::verifiedCode(*prepared, function) : nullptr;
    VerifiedUse argumentsUse(verified);
    LocalsBlock<> locals(function);
    std::array<OutParameter, maxOutParameters> outs;
    const int outCount = evaluateArguments(frame, function, locals.data(), outs, verified, call);
    vm::traceCall("call", object, function);

    // A layout run by an argument renews the function's prepared and verified forms.
    if (!verified || verified->layoutCount != structLayoutCount) {
        prepared = vm::preparedCode(function);
        verified = prepared ? vm::verifiedCode(*prepared, function) : nullptr;
    }
    if (bodyRuns(object, function, prepared))
        runFunctionBody(frame, object, function, locals.data(), verified);

    for (int i = outCount - 1; i >= 0; --i)
        outs[i].parameter->copyValue(outs[i].address, locals.data() + outs[i].parameter->offset);
    copyReturnValue(result, function, locals.data(), verified);
}

namespace {

// True when storage of either type takes values of the other.
bool sameType(const ResultType& a, const ResultType& b) {
    return a.accepts(b) && b.accepts(a);
}

// True when `other` takes the arguments verified for `function` and gives the value verified for it: the
// same parameters and return value (a subclass's or a state's version of the function).
bool sameSignature(const UFunction* function, const UFunction* other) {
    const std::vector<UProperty*>& parameters = function->parameters;
    const std::vector<UProperty*>& others = other->parameters;
    if (parameters.size() != others.size() || !function->returnProperty != !other->returnProperty)
        return false;
    if (function->returnProperty &&
        !sameType(storageType(function->returnProperty), storageType(other->returnProperty)))
        return false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (!sameType(storageType(parameters[i]), storageType(others[i])) ||
            (parameters[i]->propertyFlags ^ others[i]->propertyFlags) & PropertyFlags::OutParameter)
            return false;
    }
    return true;
}

constexpr uint8_t otherSlots = std::extent_v<decltype(CallPayload::otherFunctions)>;

// True when the function has the signature the call was verified with: those found to have it are kept.
bool takesVerifiedCall(const VerifiedOp& op, UFunction* function) {
    const CallPayload& call = op.call();
    for (const UFunction* other : call.otherFunctions) {
        if (other == function)
            return true;
    }
    if (!sameSignature(op.function, function))
        return false;
    call.otherFunctions[call.otherCount] = function;
    call.otherCount = static_cast<uint8_t>((call.otherCount + 1) % otherSlots);
    return true;
}

constexpr uint8_t lookupSlots = std::extent_v<decltype(CallPayload::lookups)>;

// The function the call's name runs on the object now (vm::namedFunction), looked up once per class and
// state while the function tables hold.
UFunction* namedFunctionAt(const VerifiedOp& op, const UObject* object) {
    if (!object || !object->objectClass)
        return nullptr;
    const StateFrame* stateFrame = op.token == token::VirtualFunction ? object->stateFrame.get() : nullptr;
    const UState* state = stateFrame ? stateFrame->state : nullptr;
    const CallPayload& call = op.call();
    if (call.lookupTables != codeGeneration.functionTables) [[unlikely]] {
        for (NamedLookup& lookup : call.lookups)
            lookup = {};
        call.lookupNext = 0;
        call.lookupTables = codeGeneration.functionTables;
    }
    for (const NamedLookup& lookup : call.lookups) {
        if (lookup.objectClass == object->objectClass && lookup.state == state)
            return lookup.function;
    }
    UFunction* function = vm::namedFunction(object, Name::fromIndex(op.operand), state != nullptr);
    call.lookups[call.lookupNext] = {object->objectClass, state, function};
    call.lookupNext = static_cast<uint8_t>((call.lookupNext + 1) % lookupSlots);
    return function;
}

// The site's key for the object: its class and state for a named call, none for a final one. Out of the
// call's own code, which a call reaches when its site missed.
[[gnu::noinline, gnu::cold]] void rememberCallee(const VerifiedOp& op, const Frame& frame, const UObject* object, UFunction* function,
                    DirectCallee callee) {
    if (!object)
        return;
    const UClass* objectClass = nullptr;
    const UState* state = nullptr;
    if (op.run == verified::namedCall) {
        objectClass = object->objectClass;
        if (op.token == token::VirtualFunction && object->stateFrame)
            state = object->stateFrame->state;
    }
    vm::rememberSiteCallee(static_cast<const VerifiedCode*>(frame.verified), op, objectClass, state, function,
                           callee.prepared, callee.verified);
}

// The verified call of `function`, whose signature is that of the function the call was verified with.
[[gnu::always_inline]] inline void callVerified(const VerifiedOp& op, Frame& frame, UObject* object,
                                                UFunction* function, void* result) {
    frame.code = op.args;
    if (!function->linked)
        function->ensureLinked();
    if (!function->returnProperty)
        result = nullptr;
    ExpressionLevel level;
    if (const DirectCallee callee = directCallee(op, function); callee.verified) [[likely]] {
        // The body runs from the site the next time.
        if (op.call().siteRoom &&
            vm::siteMayRemember(*op.call().siteRoom, codeGeneration.functionTables, codeGeneration.preparedForms,
                                codeGeneration.natives)) [[unlikely]]
            rememberCallee(op, frame, object, function, callee);
        callDirect(frame, object, function, result, op, callee);
    } else {
        callFunction(frame, object, function, result, &op);
    }
}

// A named call's function that runs no verified call: another version runs as the call token runs it once
// found; none is reported there.
[[gnu::noinline]] void callOtherwise(const VerifiedOp& op, Frame& frame, UObject* object, UFunction* function,
                                     void* result, const ResultType& type) {
    if (!function) {
        frame.code = op.at;
        stepFrameChecked(frame, object, result, type);
        return;
    }
    frame.code = op.args;
    ExpressionLevel level;
    tokens::callFound(frame, object, function, result, type);
}

} // namespace

// The verified final and named calls (VerifiedOps.cpp) run a leaf body their site remembers themselves; what
// else they call runs here, beside the call it makes: a call that takes every argument verified into a script
// function running verified sets up its locals and body in one step.
void verified::finalCallAtLarge(const VerifiedOp& op, Frame& frame, UObject* object, void* result) {
    callVerified(op, frame, object, op.function, result);
}

void verified::finishSiteCall(const VerifiedOp& op, Frame& frame, UObject* object, UFunction* function,
                              PreparedCode* prepared, const VerifiedCode* verified, uint8_t* block, size_t ran,
                              void* result) {
    finishCall(frame, object, function, result, op, {prepared, verified}, block, ran);
}

void verified::namedCallAtLarge(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                const ResultType& type) {
    UFunction* function = namedFunctionAt(op, object);
    // Another class's or state's version with the same signature runs verified as well; those found to have
    // it are kept while the layouts hold.
    if (function == op.function || (function && op.layoutCount == structLayoutCount && function->linked &&
                                    takesVerifiedCall(op, function))) [[likely]] {
        callVerified(op, frame, object, function, result);
        return;
    }
    callOtherwise(op, frame, object, function, result, type);
}

} // namespace hv
