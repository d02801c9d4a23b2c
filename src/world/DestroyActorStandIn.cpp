#include "world/World.h"

#include "package/ObjectSystem.h"
#include "world/ActorState.h"

namespace hv {

// The least that destroying does: the actor is marked pending kill and leaves the collision hash, so that
// collision, physics and events pass it over.
bool World::destroyActor(UObject* actor) {
    if (actor == nullptr || actor::flag(*actor, offsets::Actor::bStatic) ||
        actor::flag(*actor, offsets::Actor::bNoDelete))
        return false;
    if (actor->pendingKill != 0)
        return true;
    collisionHash.remove(actor);
    markObjectDeleted(actor);
    return true;
}

} // namespace hv
