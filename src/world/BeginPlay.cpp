/*
 * Starts play for the actors of a world in passes, each finishing over the whole list before the
 * next begins. So every PreBeginPlay has run before the first BeginPlay, and zones are set before
 * PostBeginPlay.
 */
#include "world/BeginPlay.h"

#include "core/Name.h"
#include "core/UObject.h"
#include "vm/ScriptCall.h"
#include "world/ActorRegion.h"
#include "world/ActorState.h"
#include "world/World.h"

namespace hv {

namespace {

// Long enough ago that the stasis test takes the actor for unseen.
constexpr float unseenRenderTime = -10.0f;

void sendByName(World& world, const char* event) {
    const Name name(event);
    forEachLiveActor(world, [&name](UObject* actor) { vm::callEvent(actor, name); });
}

} // namespace

void forEachLiveActor(World& world, const std::function<void(UObject*)>& step) {
    // Indexing with the size read afresh keeps the loop valid when a step adds actors; those
    // appended are visited in the same pass. Liveness is tested just before each step, so an actor
    // killed by an earlier one is skipped.
    for (size_t i = 0; i < world.actors.size(); ++i) {
        UObject* actor = world.actors[i];
        if (actor::live(actor))
            step(actor);
    }
}

void beginPlayActors(World& world) {
    sendByName(world, "PreBeginPlay");
    sendByName(world, "BeginPlay");
    forEachLiveActor(world, [&world](UObject* actor) {
        // Regions are reset to the level's own info before updateZones places the actor.
        const ActorRegion none{world.levelInfo, -1, 0};
        setRegionAt(*actor, offsets::Actor::Region, none);
        if (actor::isPawn(*actor)) {
            setRegionAt(*actor, offsets::Pawn::FootRegion, none);
            setRegionAt(*actor, offsets::Pawn::HeadRegion, none);
        }
        world.updateZones(actor, actor::location(*actor), true);
    });
    forEachLiveActor(world, [](UObject* actor) {
        setScriptValueAt(*actor, offsets::Actor::LastRenderTime, unseenRenderTime);
    });
    sendByName(world, "PostBeginPlay");
    sendByName(world, "SetInitialState");
}

} // namespace hv
