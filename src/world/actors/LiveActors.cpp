#include "world/World.h"

#include "core/UObject.h"
#include "package/ObjectSystem.h"

namespace hv {

std::shared_ptr<const std::vector<UObject*>> World::liveActors() {
    const uint64_t generation = deletionGeneration();
    if (liveSnapshot != nullptr && snapshotVersion == actorListVersion && snapshotGeneration == generation)
        return liveSnapshot;
    auto live = std::make_shared<std::vector<UObject*>>();
    live->reserve(actors.size());
    for (UObject* actor : actors)
        if (actor != nullptr && actor->pendingKill == 0)
            live->push_back(actor);
    // Callers still walking the old vector keep it: only this reference moves on.
    liveSnapshot = std::move(live);
    snapshotVersion = actorListVersion;
    snapshotGeneration = generation;
    return liveSnapshot;
}

} // namespace hv
