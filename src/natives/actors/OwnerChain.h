#pragma once

#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"

namespace hv::natives {

// Whether `owner` is the actor or lies up its Owner chain. A chain made circular by SetOwner or a saved
// level is given up after as many links as the line checks follow.
inline bool ownedBy(const UObject* actor, const UObject* owner) {
    const UObject* link = actor;
    for (int steps = 0; link != nullptr && steps <= actor::maxOwnerLinks; ++steps) {
        if (link == owner)
            return true;
        link = actor::ref(*link, offsets::Actor::Owner);
    }
    return false;
}

} // namespace hv::natives
