#include "world/World.h"

#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "world/ObjectReferenceOffsets.h"
#include "world/WorldHooks.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

// Nulls every object reference of the object's class that points to a deleted object.
void clearDeletedReferences(UObject& object) {
    if (object.propertyBlock == nullptr || object.objectClass == nullptr || object.propertyBlockSize < 0)
        return;
    const auto blockSize = static_cast<uint64_t>(object.propertyBlockSize);
    for (const uint64_t offset : objectReferenceOffsets(object.objectClass)) {
        if (offset > blockSize || blockSize - offset < sizeof(UObject*))
            continue;
        UObject* referenced = nullptr;
        std::memcpy(&referenced, object.propertyBlock + offset, sizeof referenced);
        if (referenced != nullptr && referenced->pendingKill != 0) {
            referenced = nullptr;
            std::memcpy(object.propertyBlock + offset, &referenced, sizeof referenced);
        }
    }
}

} // namespace

void World::cleanupDestroyed() {
    const WorldRunScope run(*this);
    hasDestroyed = false;
    UObject* manager =
        levelInfo != nullptr ? actor::ref(*levelInfo, offsets::LevelInfo::EventManager) : nullptr;
    if (manager != nullptr && worldHooks().actorDestroyed != nullptr)
        for (UObject* gone : destroyed)
            worldHooks().actorDestroyed(manager, gone);
    destroyed.clear();

    for (UObject* actor : actors)
        if (actor::live(actor))
            clearDeletedReferences(*actor);
    // Objects that stood when the map was loaded are left alone unless they are actors.
    const std::vector<UObject*>& objects = allObjects();
    for (uint64_t i = objectWatermark; i < objects.size(); ++i)
        if (actor::live(objects[i]))
            clearDeletedReferences(*objects[i]);

    // Entries 0 and 1 keep their places; the rest close up in order.
    if (actors.size() > 2)
        actors.erase(std::remove(actors.begin() + 2, actors.end(), nullptr), actors.end());
    ++actorListVersion;
    if (level != nullptr)
        level->actors = actors;
}

void World::cleanupIfDestroyed() {
    if (hasDestroyed)
        cleanupDestroyed();
}

} // namespace hv
