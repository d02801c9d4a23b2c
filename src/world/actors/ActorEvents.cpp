/*
 * Sends script events from engine code to actors. Each sender prepares the call by name, stops if
 * it is not valid, pushes the parameters in the order the event takes them and invokes it.
 */
#include "world/actors/ActorEvents.h"

#include "core/Name.h"
#include "vm/calls/ScriptCall.h"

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
    // The bool result is read as a 32-bit word, and a value other than zero counts as true.
    uint32_t word = 0;
    std::memcpy(&word, result, sizeof word);
    return word != 0;
}

void sendHitWall(UObject* actor, const Vector& normal, UObject* wall) {
    vm::ScriptCall call;
    call.prepareEvent(actor, Name("HitWall"));
    if (!call.isValid())
        return;
    call.pushVector(normal).pushObject(wall);
    call.invoke();
}

void sendLanded(UObject* actor, const Vector& normal) {
    vm::ScriptCall call;
    call.prepareEvent(actor, Name("Landed"));
    if (!call.isValid())
        return;
    call.pushVector(normal);
    call.invoke();
}

} // namespace hv
