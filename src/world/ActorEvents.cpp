/*
 * Runs one script event from native code: prepare the call, push the single object parameter,
 * invoke, then read the result.
 */
#include "world/ActorEvents.h"

#include "core/Name.h"
#include "vm/ScriptCall.h"

#include <cstdint>
#include <cstring>

namespace hv {

bool sendActorEvent(UObject* to, const char* event, UObject* about) {
    vm::ScriptCall call;
    call.prepareEvent(to, Name(event));
    if (!call.isValid())
        return false;
    call.pushObject(about);
    call.invoke();
    const void* result = call.returnValue();
    if (result == nullptr)
        return false;
    // The result is read as a whole 32-bit word, and any nonzero value counts as true.
    uint32_t word = 0;
    std::memcpy(&word, result, sizeof word);
    return word != 0;
}

} // namespace hv
