/*
 * Connects physics code to script events and to the running world's actor movement.
 */
#include "world/PhysicsSupport.h"

#include "core/Name.h"
#include "vm/ScriptCall.h"
#include "world/World.h"

namespace hv::physics {

bool hasHandler(UObject* actor, const char* event) { return vm::findEventFunction(actor, Name(event)) != nullptr; }

void sendEvent(UObject* actor, const char* event) { vm::callEvent(actor, Name(event)); }

bool move(UObject* actor, const Vector& delta, TraceHit& hit) {
    if (currentWorld == nullptr) {
        // Resets the hit so that the caller does not read an earlier result.
        hit = TraceHit{};
        return false;
    }
    // Passing the actor's present rotation makes this a move without a turn.
    return currentWorld->moveActor(actor, delta, actor::rotation(*actor), hit, false, false, false, false);
}

} // namespace hv::physics
