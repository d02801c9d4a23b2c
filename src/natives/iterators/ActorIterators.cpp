// The iterators over the world's actor list, Self's touching slots and the colliding actors near a point.
#include "natives/iterators/ActorIterators.h"

#include "natives/actors/OwnerChain.h"
#include "natives/iterators/IteratorParameters.h"
#include "natives/iterators/LiveIterator.h"
#include "vm/interpreter/FrameOperations.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <vector>

namespace hv::natives {

namespace {

using vm::readInPlace;
using vm::readOptionalParameter;
using vm::readParameter;

float collisionRadius(const UObject& actor) {
    return scriptValueAt<float>(actor, offsets::Actor::CollisionRadius);
}

bool hidden(const UObject& actor) {
    return actor::flag(actor, offsets::Actor::bHidden);
}

// Without a world there is no geometry to block the line, so it counts as clear.
bool clearLine(const World* world, const Vector& a, const Vector& b) {
    return world == nullptr || world->fastLineCheck(a, b);
}

} // namespace

void nativeAllActors(UObject*, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    // The address of the caller's own variable, which each pass fills before the loop body runs.
    // Arguments are read from the caller's code, so the reads have to keep the script's order and
    // be closed before the loop starts.
    UObject** out = readInPlace<UObject*>(frame);
    const Name tag = readOptionalParameter(frame, Name());
    frame.endParameters();
    liveIterator(frame, out, [&](const UObject* actor) {
        // A tag of None, the default, lets actors with any tag through.
        return passesClass(actor, cls) &&
               (tag.isNone() || scriptValueAt<Name>(*actor, offsets::Actor::Tag) == tag);
    });
}

void nativeChildActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    frame.endParameters();
    liveIterator(frame, out, [&](UObject* actor) { return passesClass(actor, cls) && ownedBy(actor, self); });
}

void nativeBasedActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    frame.endParameters();
    // Compares the actor's immediate base, so something resting on an actor that is itself based
    // on Self is not yielded on that account.
    liveIterator(frame, out, [&](const UObject* actor) {
        return passesClass(actor, cls) && actor::base(*actor) == self;
    });
}

// Needs no world: it walks Self's four Touching slots.
void nativeTouchingActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    frame.endParameters();
    // Lives outside the lambda so that each pass goes on after the slot last looked at. A slot is
    // read when its turn comes, so changes the loop body makes to later slots are seen.
    int slot = 0;
    runIterator(frame, [&]() {
        while (slot < 4) {
            UObject* actor = actor::ref(*self, actor::touchingSlot(slot++));
            if (actor::live(actor) && passesClass(actor, cls)) {
                *out = actor;
                return true;
            }
        }
        *out = nullptr;
        return false;
    });
}

void nativeRadiusActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    const float radius = readParameter<float>(frame);
    const Vector centre = readOptionalParameter(frame, actor::location(*self));
    frame.endParameters();
    // Each actor's collision radius widens the reach. With a radius of 100, an actor 110 away
    // whose own radius is 20 is yielded, since 120 squared exceeds 110 squared.
    liveIterator(frame, out, [&](const UObject* actor) {
        return passesClass(actor, cls) &&
               withinRadius(radius + collisionRadius(*actor), actor::location(*actor), centre);
    });
}

void nativeVisibleActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    const float radius = readOptionalParameter(frame, 0.0f);
    const Vector centre = readOptionalParameter(frame, actor::location(*self));
    frame.endParameters();
    // A radius of 0, the default, sets no distance limit. The line check comes last, so it runs
    // just for actors that pass the other tests.
    liveIterator(frame, out, [&](const UObject* actor) {
        const Vector at = actor::location(*actor);
        return !hidden(*actor) && passesClass(actor, cls) &&
               (radius == 0.0f || withinRadius(radius, at, centre)) && clearLine(worldOf(frame), at, centre);
    });
}

// The candidates come from the collision hash, fixed before the loop starts; the later tests run per pass.
void nativeVisibleCollidingActors(UObject* self, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    float radius = readOptionalParameter(frame, 0.0f);
    const Vector centre = readOptionalParameter(frame, actor::location(*self));
    const bool ignoreHidden = readOptionalParameter(frame, false);
    frame.endParameters();

    std::vector<UObject*> kept;
    if (World* world = worldOf(frame)) {
        // Here 0 stands for a reach of 1000, not for an unlimited one as in nativeVisibleActors,
        // because the hash query needs a finite box.
        if (radius == 0.0f)
            radius = 1000.0f;
        const Vector reach{radius, radius, radius};
        // The box encloses the sphere, so its corners have to be cut by the distance test: with a
        // radius of 100, an actor offset by 90 on two axes lies in the box, but its squared
        // distance of 16200 exceeds 10000.
        for (UObject* actor : world->collisionHash.boxQuery(centre - reach, centre + reach)) {
            if (actor::live(actor) && actor::flag(*actor, offsets::Actor::bCollideActors) &&
                withinRadius(radius, actor::location(*actor), centre))
                kept.push_back(actor);
        }
        // The actors are yielded in the reverse of the order the query gave them.
        std::reverse(kept.begin(), kept.end());
    }
    size_t cursor = 0;
    runIterator(frame, [&]() {
        while (cursor < kept.size()) {
            UObject* actor = kept[cursor++];
            // The loop body may have destroyed or hidden an actor since the list was gathered, so
            // both are tested when its turn comes. The distance is not tested again, though the
            // line check uses the actor's present location.
            if (actor->pendingKill != 0 || !passesClass(actor, cls) || (ignoreHidden && hidden(*actor)))
                continue;
            if (clearLine(worldOf(frame), actor::location(*actor), centre)) {
                *out = actor;
                return true;
            }
        }
        *out = nullptr;
        return false;
    });
}

// One pass over the list from the index on, wrapping to entry 0; the index is written back on every
// return so that a later loop resumes after the last actor visited.
void nativeCycleActors(UObject*, Frame& frame, void*) {
    const UClass* cls = readClassFilter(frame);
    UObject** out = readInPlace<UObject*>(frame);
    int32_t* index = readInPlace<int32_t>(frame);
    frame.endParameters();

    const World* start = worldOf(frame);
    size_t count = start != nullptr ? start->actors.size() : 0;
    // An index outside the list starts at entry 0. That includes one equal to the list's size,
    // which a loop leaves behind when the last entry was its last visit.
    size_t cursor = *index >= 0 && static_cast<size_t>(*index) < count ? static_cast<size_t>(*index) : 0;
    size_t visited = 0;
    runIterator(frame, [&]() {
        *out = nullptr;
        const World* world = worldOf(frame);
        // The count can shrink with the list but never grow, so actors spawned by the loop body do
        // not lengthen the pass. Without a world it becomes 0, which keeps the loop below from
        // touching the null pointer.
        count = world != nullptr ? std::min(count, world->actors.size()) : 0;
        bool found = false;
        while (!found && visited < count) {
            // With 10 actors and an index of 8, the visits run 8, 9, then 0 to 7, and the tenth
            // visit ends the pass.
            if (cursor >= world->actors.size())
                cursor = 0;
            UObject* actor = world->actors[cursor++];
            ++visited;
            if (actor::live(actor) && passesClass(actor, cls)) {
                *out = actor;
                found = true;
            }
        }
        *index = static_cast<int32_t>(cursor);
        return found;
    });
}

} // namespace hv::natives
