#pragma once

#include "core/Name.h"
#include "vm/calls/ScriptCall.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace hv::extension {

// Pushes one event argument in the type the window operations use.
inline void pushEventArgument(vm::ScriptCall& call, UObject* value) {
    call.pushObject(value);
}
inline void pushEventArgument(vm::ScriptCall& call, float value) {
    call.pushFloat(value);
}
inline void pushEventArgument(vm::ScriptCall& call, bool value) {
    call.pushBool(value);
}
inline void pushEventArgument(vm::ScriptCall& call, uint8_t value) {
    call.pushByte(value);
}
inline void pushEventArgument(vm::ScriptCall& call, int32_t value) {
    call.pushInt(value);
}
inline void pushEventArgument(vm::ScriptCall& call, const std::string& value) {
    call.pushString(value);
}

// Sends the named event to the object with the arguments in order. False, with nothing pushed, when the
// object has no function of that name; else the bool the function returned (false when it returns none).
template <typename... Args> bool sendEvent(UObject* object, Name name, const Args&... args) {
    vm::ScriptCall call;
    call.prepareEvent(object, name);
    if (!call.isValid())
        return false;
    (pushEventArgument(call, args), ...);
    call.invoke();
    // A bool result is 0 or 1; its first byte tells, and no return value is shorter than that.
    uint8_t result = 0;
    if (const void* value = call.returnValue())
        std::memcpy(&result, value, sizeof result);
    return result != 0;
}

} // namespace hv::extension
