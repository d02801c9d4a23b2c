/*
 * Gives scripts access to objects the level holds: its event manager, its navigation links and the
 * actors of a zone. The event manager is created on demand and kept in a property of the
 * LevelInfo. A link is looked up by index and copied out through the script's own variables. The
 * zone iterator supplies a filter on class and zone, and liveIterator applies it.
 */
#include "natives/level/LevelNatives.h"

#include "ai/AIEvents.h"
#include "core/Frame.h"
#include "natives/iterators/IteratorParameters.h"
#include "natives/iterators/LiveIterator.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/resources/ULevel.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

namespace hv::natives {

// Made once per LevelInfo; a later call finds it and changes nothing.
void nativeCreateEventManager(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (actor::ref(*self, offsets::LevelInfo::EventManager) != nullptr)
        return;
    UObject* manager = newObject(intrinsicClass(Name("EventManager")), self->outer, Name(), 0);
    // Only the link to the level depends on this cast; the manager is stored in the LevelInfo
    // either way.
    if (auto* events = dynamic_cast<UEventManager*>(manager))
        events->level = dynamic_cast<ULevel*>(actor::ref(*self, offsets::Actor::XLevel));
    setScriptValueAt(*self, offsets::LevelInfo::EventManager, manager);
}

void nativeDescribeReachLink(UObject*, Frame& frame, void*) {
    const int32_t index = vm::readParameter<int32_t>(frame);
    UObject** start = vm::readInPlace<UObject*>(frame);
    UObject** end = vm::readInPlace<UObject*>(frame);
    int32_t* reachFlags = vm::readInPlace<int32_t>(frame);
    int32_t* distance = vm::readInPlace<int32_t>(frame);
    frame.endParameters();
    *start = nullptr;
    *end = nullptr;
    *reachFlags = 0;
    *distance = 0;
    // The outputs are cleared by now, so a missing world or a bad index leaves null and 0 in them,
    // not their old values.
    const World* world = worldOf(frame);
    // The test for a negative index comes before the cast, which would turn -1 into a huge
    // unsigned number.
    if (!world || !world->level || index < 0 || static_cast<size_t>(index) >= world->level->reachSpecs.size())
        return;
    const ReachSpec& link = world->level->reachSpecs[static_cast<size_t>(index)];
    *start = link.start;
    *end = link.end;
    *reachFlags = link.reachFlags;
    *distance = link.distance;
}

// Actors whose zone is still the LevelInfo (that of every actor of a level without zones) belong to
// every zone.
void nativeZoneActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = vm::readInPlace<UObject*>(frame);
    frame.endParameters();
    const World* world = worldOf(frame);
    liveIterator(frame, out, [&](const UObject* actor) {
        const UObject* zone = regionAt(*actor, offsets::Actor::Region).zone;
        return passesClass(actor, cls) && (zone == self || zone == world->levelInfo);
    });
}

} // namespace hv::natives
