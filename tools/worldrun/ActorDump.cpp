/*
 * Prints a world's live actors as text in one read-only pass over its level's actor list, skipping
 * entries whose state cannot be read.
 */
#include "ActorDump.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

namespace hv::worldrun {

void dumpActors(const World& world, std::FILE* out) {
    // A world without a level prints nothing.
    if (world.level == nullptr)
        return;
    for (const UObject* object : world.level->actors) {
        // Only live actors with a block and a class have properties to read.
        if (!actor::live(object) || object->propertyBlock == nullptr || object->objectClass == nullptr)
            continue;
        const Vector at = actor::location(*object);
        // The braces make physics exactly the unsigned that %u expects, since variadic arguments
        // are not converted to match the format.
        std::fprintf(out, "actor %s %s location=%.3f,%.3f,%.3f physics=%u state=%s\n", object->name.c_str(),
                     object->objectClass->name.c_str(), at.x, at.y, at.z, unsigned{actor::physics(*object)},
                     object->stateName().c_str());
    }
}

} // namespace hv::worldrun
