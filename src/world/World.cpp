#include "world/World.h"

#include "world/WorldHooks.h"

namespace hv {

World* currentWorld = nullptr;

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
