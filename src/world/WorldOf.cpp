/*
 * Decides which world running code belongs to. WorldRunScope puts a world into the script
 * machine's globals and restores the previous one, runningWorld reads it back, and worldOf prefers
 * the world that plays an actor's level.
 */
#include "world/WorldOf.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "package/resources/ULevel.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

namespace hv {

World* runningWorld() {
    if (void* world = vmGlobals().world)
        return static_cast<World*>(world);
    return currentWorld;
}

World* worldOf(const Frame& frame) {
    return worldOf(frame.object);
}

World* worldOf(const UObject* actor) {
    World* running = runningWorld();
    const auto* level =
        actor != nullptr ? scriptValueAt<const UObject*>(*actor, offsets::Actor::XLevel) : nullptr;
    // The running world is compared first, so worldPlaying is asked only about a level it does not
    // play.
    if (level == nullptr || (running != nullptr && running->level == level))
        return running;
    if (World* player = worldPlaying(level))
        return player;
    return running;
}

WorldRunScope::WorldRunScope(World& world) : saved_(vmGlobals().world) {
    vmGlobals().world = &world;
}

WorldRunScope::~WorldRunScope() {
    vmGlobals().world = saved_;
}

} // namespace hv
