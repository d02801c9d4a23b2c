/*
 * Runs a script or native function from native code over one buffer that holds its parameters,
 * return value and locals. Preparing chooses the function and builds the buffer, each push claims
 * the next parameter and writes it in place, and invoking hands the buffer to the called code as
 * its locals. A failed preparation leaves function_ null, which turns pushes, reads and the
 * invocation into no-ops. The buffer outlives the invocation, so results can be read until the
 * next preparation or the end of the ScriptCall.
 */
#include "vm/calls/ScriptCall.h"
#include "vm/natives/NativeRegistry.h"

#include "core/Frame.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/CodeGeneration.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/CallGuards.h"
#include "vm/fast/PreparedCode.h"
#include "vm/interpreter/ResultType.h"
#include "vm/interpreter/RunCode.h"
#include "vm/natives/NativeWatch.h"
#include "vm/states/Probes.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace hv::vm {

namespace {

bool isByte(const UProperty& p) {
    return p.kind == PropertyKind::Byte;
}
bool isInt(const UProperty& p) {
    return p.kind == PropertyKind::Int;
}
bool isBool(const UProperty& p) {
    return p.kind == PropertyKind::Bool;
}
bool isFloat(const UProperty& p) {
    return p.kind == PropertyKind::Float;
}
bool isByteOrInt(const UProperty& p) {
    return isByte(p) || isInt(p);
}
bool isIntOrName(const UProperty& p) {
    return isInt(p) || p.kind == PropertyKind::Name;
}
bool isReference(const UProperty& p) {
    return p.kind == PropertyKind::Object || p.kind == PropertyKind::Class;
}
bool isString(const UProperty& p) {
    return p.kind == PropertyKind::Str || p.kind == PropertyKind::String;
}
// A struct of plain data in 12 bytes: a vector or a rotator.
bool isTriple(const UProperty& p) {
    if (p.kind != PropertyKind::Struct)
        return false;
    const ResultType type = ResultType::of(&p);
    return type.form() == ResultType::Form::Bytes && type.size() == 12;
}

// Copies raw bytes, so the slot in the byte buffer need not be aligned for T.
template <class T> void store(uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}

} // namespace

ScriptCall::~ScriptCall() {
    releaseBuffer();
}

// Destroys the value through bufferFunction_ rather than function_, because prepare has already
// put the new function in function_ when it calls this. The destruction must come before the
// clear, while the bytes still exist.
void ScriptCall::releaseBuffer() {
    if (bufferFunction_ && !buffer_.empty())
        bufferFunction_->destroyStruct(buffer_.data());
    bufferFunction_ = nullptr;
    buffer_.clear();
}

void ScriptCall::prepare(UObject* object, UFunction* function) {
    object_ = object;
    function_ = function;
    releaseBuffer();
    nextIndex_ = 0;
    // The old buffer is gone by now, so a failed preparation leaves nothing of the previous call.
    // Clearing function_ is what makes isValid false; object_ keeps the pointer it was given.
    if (!object || !function || object->pendingKill) {
        function_ = nullptr;
        return;
    }
    // Loading and linking come before function->size is read and the buffer is initialised from
    // the function's layout.
    preloadObject(function);
    function->ensureLinked();
    buffer_.assign(static_cast<size_t>(function->size) + 16, 0);
    function->initStruct(buffer_.data());
    bufferFunction_ = function;
}

void ScriptCall::prepareEvent(UObject* object, Name name) {
    prepare(object, findEventFunction(object, name));
}

void ScriptCall::prepareFunction(UObject* object, UFunction* function) {
    prepare(object, function);
}

// The parameter is used up even when the value is refused, so later pushes still land on their own
// parameters. The range test keeps the write inside the buffer: a 4-byte value at offset 8 needs
// at least 12 bytes.
ScriptCall::Slot ScriptCall::claim(const char* valueKind, bool (*fits)(const UProperty&)) {
    const UProperty* parameter = nextParameter();
    if (!parameter)
        return {};
    if (fits(*parameter) && parameter->offset >= 0 &&
        parameter->offset + parameter->elementSize() <= static_cast<int64_t>(buffer_.size()))
        return {buffer_.data() + parameter->offset, parameter};
    // This frame is never run; it only tells the warning which object and function it concerns.
    Frame location;
    location.object = object_;
    location.node = function_;
    scriptWarning(location,
                  std::string(valueKind) + " argument does not fit parameter " + parameter->name.str());
    return {};
}

ScriptCall& ScriptCall::pushObject(UObject* value) {
    if (Slot slot = claim("object", isReference))
        store(slot.at, value);
    return *this;
}

ScriptCall& ScriptCall::pushFloat(float value) {
    if (Slot slot = claim("float", isFloat))
        store(slot.at, value);
    return *this;
}

ScriptCall& ScriptCall::pushInt(int32_t value) {
    if (Slot slot = claim("int", isByteOrInt)) {
        // A byte parameter has room for one byte only, so the value is cut to its low 8 bits: 300
        // is stored as 44.
        if (isByte(*slot.parameter))
            *slot.at = static_cast<uint8_t>(value);
        else
            store(slot.at, value);
    }
    return *this;
}

ScriptCall& ScriptCall::pushBool(bool value) {
    // A bool takes a whole 4-byte word, written as 0 or 1.
    if (Slot slot = claim("bool", isBool))
        store(slot.at, static_cast<uint32_t>(value ? 1 : 0));
    return *this;
}

ScriptCall& ScriptCall::pushByte(uint8_t value) {
    if (Slot slot = claim("byte", isByte))
        *slot.at = value;
    return *this;
}

ScriptCall& ScriptCall::pushInt32(uint32_t value) {
    if (Slot slot = claim("int32", isIntOrName)) {
        // A name parameter holds an index into the name table; one outside it reads as None.
        if (slot.parameter->kind == PropertyKind::Name)
            store(slot.at, Name::fromIndex(value));
        else
            store(slot.at, value);
    }
    return *this;
}

ScriptCall& ScriptCall::pushString(const std::string& value) {
    if (Slot slot = claim("string", isString))
        *reinterpret_cast<std::string*>(slot.at) = value;
    return *this;
}

ScriptCall& ScriptCall::pushVector(const Vector& value) {
    // Vectors and rotators pass the same test, so either push fills a parameter of either type,
    // byte for byte.
    if (Slot slot = claim("vector", isTriple))
        store(slot.at, value);
    return *this;
}

ScriptCall& ScriptCall::pushRotator(const Rotator& value) {
    if (Slot slot = claim("rotator", isTriple))
        store(slot.at, value);
    return *this;
}

ScriptCall& ScriptCall::skipParameter() {
    nextParameter();
    return *this;
}

UProperty* ScriptCall::nextParameter() {
    if (!function_ || nextIndex_ >= function_->parameters.size())
        return nullptr;
    return function_->parameters[nextIndex_++];
}

// Works for any parameter whatever has been pushed so far. The pointer leads into buffer_, so the
// next preparation invalidates it.
void* ScriptCall::parameterAddress(uint64_t index) const {
    if (!function_ || index >= function_->parameters.size())
        return nullptr;
    return const_cast<uint8_t*>(buffer_.data()) + function_->parameters[index]->offset;
}

void* ScriptCall::returnValue() const {
    if (!function_ || !function_->returnProperty)
        return nullptr;
    return const_cast<uint8_t*>(buffer_.data()) + function_->returnProperty->offset;
}

void ScriptCall::invoke() {
    // Only calls made while no script frame is current go to the watch. It has to continue with
    // invokeUnwatched, since invoke would lead straight back to it.
    if (nativeWatch.invoke && function_ && !vmGlobals().currentFrame) [[unlikely]] {
        nativeWatch.invoke(*this);
        return;
    }
    invokeUnwatched();
}

void ScriptCall::invokeUnwatched() {
    // Checked again because the object may have been marked for deletion since the call was
    // prepared.
    if (!function_ || !object_ || object_->pendingKill)
        return;
    if (function_->functionFlags & FunctionFlags::Native)
        invokeNative();
    else
        invokeScript();
}

void ScriptCall::invokeNative() {
    // The lookup result is kept on the function, so later calls skip it.
    if (!function_->nativeFunction)
        function_->nativeFunction = resolveNative(function_);
    // The parameter code reads each parameter from the buffer as a local variable, then ends the list.
    Frame frame;
    frame.object = object_;
    frame.node = function_;
    frame.code = function_->parameterCode.data();
    frame.locals = buffer_.data();
    traceCall("native", object_, function_);
    vmGlobals().currentNative = function_;
    // An exception ends this call only, and whatever the native wrote to the buffer before it
    // stays there.
    try {
        ForeignRun ran;
        enterNativeCode(function_->nativeFunction, object_, frame, returnValue(), function_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "script error in %s: %s\n", function_->pathName().c_str(), e.what());
    }
}

void ScriptCall::invokeScript() {
    // Asked again here because the object's state may have changed since prepareEvent, and
    // prepareFunction does not ask at all.
    if (probeBlocked(*object_, probeIndex(function_->name)))
        return;
    // The mark is on the object, not the function, so while one singular function runs, any other
    // singular one on that object is skipped too.
    if ((function_->functionFlags & FunctionFlags::Singular) && object_->inSingular)
        return;
    traceCall("event", object_, function_);
    noteEvent(object_, function_);
    VmGlobals& vm = vmGlobals();
    Frame frame;
    frame.object = object_;
    frame.node = function_;
    frame.code = function_->code.data();
    frame.locals = buffer_.data();
    frame.previous = vm.currentFrame;
    enterFromNative();
    // The depth check lies inside the catch: a critical-error handler that throws aborts this call only.
    try {
        // With the limit at 250, a call made while 250 bodies run still starts as the 251st; with
        // 251 running it is refused. The count rises only in BodyGuard below, so a refused call
        // leaves it unchanged.
        if (vm.callDepth > callDepthLimit) {
            criticalScriptError(frame, recursionMessage);
            return;
        }
        PreparedCode* prepared = preparedCode(function_);
        const VerifiedCode* verified = prepared ? verifiedCode(*prepared, function_) : nullptr;
        frame.verified = verified;
        VerifiedUse use(verified);
        // These guards live inside the try, so an exception restores the current frame, the depth
        // and the singular mark before the handler prints.
        BodyGuard guard(object_, function_);
        CurrentFrameScope current(&frame);
        runCode(frame);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "script error in %s: %s\n", function_->pathName().c_str(), e.what());
    }
}

// True means a function was found and invoke was called; it is also returned when invokeScript
// turns the call away or an exception was absorbed.
bool callEvent(UObject* object, Name name) {
    ScriptCall call;
    call.prepareEvent(object, name);
    if (!call.isValid())
        return false;
    call.invoke();
    return true;
}

} // namespace hv::vm
