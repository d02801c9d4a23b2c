#pragma once

#include "core/Name.h"
#include "core/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

class UFunction;
class UObject;
class UProperty;

namespace vm {

// A call of a script function (or of a native function, through its parameter code) made from native
// code: prepared for an object, filled argument by argument, invoked, and then read.
//
//     vm::ScriptCall call;
//     call.prepareEvent(pawn, Name("TakeDamage"));
//     call.pushInt(damage).pushObject(instigator).pushVector(hitLocation);
//     call.invoke();
//
// A call that found no function, or is made on no object or on a deleted one, does nothing. A script
// fault in the called code is printed ("script error in <function>: <message>") and absorbed.
class ScriptCall {
public:
    ScriptCall() = default;
    ~ScriptCall();
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

    // Prepares a call of the function that the name runs on the object: the current state's version
    // first, and nothing for a probe event the object does not take now.
    void prepareEvent(UObject* object, Name name);
    // Prepares a call of the given function without lookup.
    void prepareFunction(UObject* object, UFunction* function);
    bool isValid() const { return function_ != nullptr; }

    // Each push fills the next parameter and moves on; with no function or no parameter left it does
    // nothing. A value the parameter's type does not take is refused with a script warning, and the
    // parameter keeps its default. Besides a value of its own type, a parameter takes: a byte, the low
    // byte of pushInt; an int, pushInt32; a name, pushInt32 as its index; an object or class reference,
    // pushObject; a struct of three 4-byte plain members, pushVector and pushRotator.
    ScriptCall& pushObject(UObject* value);
    ScriptCall& pushFloat(float value);
    ScriptCall& pushInt(int32_t value);
    ScriptCall& pushBool(bool value);
    ScriptCall& pushByte(uint8_t value);
    ScriptCall& pushInt32(uint32_t value);
    ScriptCall& pushString(const std::string& value);
    ScriptCall& pushVector(const Vector& value);
    ScriptCall& pushRotator(const Rotator& value);
    // Leaves the next parameter at its default.
    ScriptCall& skipParameter();

    // The parameter the next push fills, and moves on; null when there is none.
    UProperty* nextParameter();
    // Where a parameter's value lies (to read an out parameter after the call); null when there is no
    // such parameter.
    void* parameterAddress(uint64_t index) const;
    // Where the return value lies; null when the function returns nothing.
    void* returnValue() const;

    // Runs the call on the buffer's current contents; it may run again.
    void invoke();
    // The same past a watch of calls from native code (vm/natives/NativeWatch.h): what such a watch runs.
    void invokeUnwatched();
    // The buffer the call runs on: its parameters, return value and locals, as one value of the function.
    void* locals() { return function_ ? buffer_.data() : nullptr; }

    UObject* object() const { return object_; }
    UFunction* function() const { return function_; }

private:
    void prepare(UObject* object, UFunction* function);
    void releaseBuffer();
    // A parameter's storage in the buffer.
    struct Slot {
        uint8_t* at = nullptr;
        const UProperty* parameter = nullptr;
        explicit operator bool() const { return at != nullptr; }
    };
    // Moves on to the next parameter and gives its storage when the pushed value fits it; an empty slot
    // when there is no parameter left or the push is refused.
    Slot claim(const char* valueKind, bool (*fits)(const UProperty&));
    void invokeNative();
    void invokeScript();

    UObject* object_ = nullptr;
    UFunction* function_ = nullptr;
    std::vector<uint8_t> buffer_;
    uint64_t nextIndex_ = 0;
    // The function whose value the buffer holds; it destroys the value.
    const UFunction* bufferFunction_ = nullptr;
};

// Runs the named function on the object with every parameter at its default. True when a function was
// found and invoked; false when none was found or the object is null or deleted.
bool callEvent(UObject* object, Name name);

// The function that a call by name runs: the current state's version unless `globalOnly`, else the
// class's. Null without object or class.
UFunction* findFunction(UObject* object, Name name, bool globalOnly);

// The function ScriptCall::prepareEvent would choose, or null.
UFunction* findEventFunction(UObject* object, Name name);

} // namespace vm

} // namespace hv
