#include "world/World.h"

namespace hv {

World* currentWorld = nullptr;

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
