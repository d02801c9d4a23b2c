#include "world/World.h"

#include "vm/RuntimeStartHooks.h"
#include "world/ObjectReferenceOffsets.h"
#include "world/WorldHooks.h"

namespace hv {

World* currentWorld = nullptr;

namespace {

// A reset frees the classes the offset lists are keyed by and the objects a world points to.
const bool resetStepAdded = [] {
    addWorldResetStep([] {
        clearObjectReferenceOffsets();
        currentWorld = nullptr;
    });
    return true;
}();

} // namespace

WorldHooks& worldHooks() {
    static WorldHooks hooks;
    return hooks;
}

World::World()
{
    currentWorld = this;
}

World::~World()
{
    // The path builder puts the previous world back before it destroys its temporary one.
    if (currentWorld == this)
        currentWorld = nullptr;
}

} // namespace hv
