/*
 * Takes a loaded map's actors through their start events, first zones and placement on a base.
 * Each stage walks the whole list through forEachLiveActor, so an actor's later stage can count on
 * the others having had the earlier one. The world's levelInfo serves twice: as the zone of an
 * actor not yet placed in one, and as the floor that attachPlacedActors refuses as a base.
 */
#include "world/actors/BeginPlay.h"

#include "core/Name.h"
#include "core/UObject.h"
#include "vm/calls/ScriptCall.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

#include <cstdint>

namespace hv {

namespace {

constexpr uint8_t physNone = 0;
constexpr uint8_t physRotating = 5;

// Long enough ago that the stasis test takes the actor for unseen.
constexpr float unseenRenderTime = -10.0f;

void sendByName(World& world, const char* event) {
    const Name name(event);
    forEachLiveActor(world, [&name](UObject* actor) { vm::callEvent(actor, name); });
}

UObject* firstTagged(World& world, Name tag) {
    // List order decides between actors that share a tag: the earliest live one wins.
    for (UObject* actor : world.actors)
        if (actor::live(actor) && scriptValueAt<Name>(*actor, offsets::Actor::Tag) == tag)
            return actor;
    return nullptr;
}

bool restsOnFloor(const UObject& actor) {
    const EngineClasses& classes = engineClasses();
    const uint8_t physics = actor::physics(actor);
    return actor::base(actor) == nullptr && actor::flag(actor, offsets::Actor::bCollideWorld) &&
           (actor::isOf(&actor, classes.decoration) || actor::isOf(&actor, classes.inventory) ||
            actor::isPawn(actor)) &&
           (physics == physNone || physics == physRotating);
}

} // namespace

void forEachLiveActor(World& world, const std::function<void(UObject*)>& step) {
    // Walks by index because a step may spawn actors, and growth of the vector would invalidate an
    // iterator.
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
        // Zone number -1 is written before updateZones, so the search starts from no zone and not
        // from values saved in the map.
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

void attachPlacedActors(World& world) {
    forEachLiveActor(world, [&world](UObject* actor) {
        const Name attachTag = scriptValueAt<Name>(*actor, offsets::Actor::AttachTag);
        if (!attachTag.isNone()) {
            if (UObject* base = firstTagged(world, attachTag))
                setBase(actor, base, false);
            // Also reached when no actor carries the tag, so an actor with an AttachTag never
            // falls through to the floor search.
            return;
        }
        if (!restsOnFloor(*actor))
            return;
        findFloor(actor);
        // findFloor may have based the actor on the level itself; only other actors are kept as
        // bases.
        if (world.levelInfo != nullptr && actor::base(*actor) == world.levelInfo)
            setBase(actor, nullptr, false);
    });
}

} // namespace hv
