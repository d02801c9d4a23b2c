#include "world/World.h"

#include "package/resources/ULevel.h"
#include "world/WorldHooks.h"
#include "world/WorldOf.h"
#include "world/zones/PointZoneMemo.h"

#include <vector>

namespace hv {

World* currentWorld = nullptr;

namespace {

// The worlds that exist, oldest first: the constructor adds a world and the destructor takes it out.
std::vector<World*>& existingWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

} // namespace

World* worldPlaying(const UObject* level) {
    const std::vector<World*>& worlds = existingWorlds();
    for (auto at = worlds.rbegin(); at != worlds.rend(); ++at)
        if (level != nullptr && static_cast<const UObject*>((*at)->level) == level)
            return *at;
    return nullptr;
}

WorldHooks& worldHooks() {
    static WorldHooks hooks;
    return hooks;
}

World::World()
{
    existingWorlds().push_back(this);
    currentWorld = this;
}

World::~World()
{
    // The path builder puts the previous world back before it destroys its temporary one.
    if (currentWorld == this)
        currentWorld = nullptr;
    std::erase(existingWorlds(), this);
}

} // namespace hv
