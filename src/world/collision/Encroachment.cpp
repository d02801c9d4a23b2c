/*
 * Tests whether an actor can be put at a location and tells the actors concerned. Overlaps are
 * gathered first, then each blocking one may refuse the place through EncroachingOn, and only when
 * none does are EncroachedBy and the touch changes sent. A mover is tested by its brush model and
 * may push others out of its way, while other actors are tested by their cylinder.
 */
#include "world/World.h"

#include "package/resources/UModel.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorRelationTests.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/build/BrushCoords.h"
#include "world/collision/BrushPlacement.h"
#include "world/collision/CollisionHulls.h"
#include "world/physics/ActorMovement.h"

#include <cmath>
#include <optional>
#include <vector>

namespace hv {

using namespace offsets::Actor;

namespace {

// A brush's model placed at a location other than its own, for the point checks of a mover's test.
struct PlacedBrush {
    // May be null, and then no box lies in the model.
    const UModel* model = nullptr;
    BrushFrame frame;

    // Only the location is replaced, so the rest of the brush's frame still applies and the actor
    // itself need not move for the test.
    PlacedBrush(const UObject& brush, const Vector& at) : model(brushModelOf(brush)), frame(brushFrame(brush)) {
        frame.location = at;
    }
    // Whether the box `extent` about `point` lies in the model.
    bool holds(const Vector& point, const Vector& extent) const {
        return model != nullptr && modelPointCheck(*model, frame.toModel(point), extent);
    }
};

// Uses x as the radius and z as the half height. Mere contact is no overlap: radii 20 and 30 at
// distance 50 compare 2500 > 2500.
bool cylindersOverlap(const Vector& a, const Vector& aExtent, const Vector& b, const Vector& bExtent) {
    const float r = aExtent.x + bExtent.x;
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return r * r > dx * dx + dy * dy && aExtent.z + bExtent.z > std::fabs(a.z - b.z);
}

} // namespace

bool World::encroachCheck(UObject* actor, const Vector& testLocation, bool touchPass) {
    const WorldRunScope run(*this);
    const bool isMover = actor::isMover(actor);
    if (!isMover && !actor::flag(*actor, bCollideActors) && !actor::flag(*actor, bBlockActors) &&
        !actor::flag(*actor, bBlockPlayers))
        return false;
    // Used only when the actor is no mover; a mover's shape is its model.
    const Vector extent = actor::cylinderExtent(*actor);
    // Copies: the pushes and events below may change both lists.
    const std::vector<UObject*> candidates =
        isMover ? actors : collisionHash.boxQuery(testLocation - extent, testLocation + extent);

    std::optional<PlacedBrush> placed;
    if (isMover)
        placed.emplace(*actor, testLocation);
    // An actor pushed clear below stays in this list, so it still gets EncroachedBy at the end.
    std::vector<UObject*> overlapping;
    for (UObject* other : candidates) {
        if (other == actor || !actor::live(other) || other == levelInfo || !actor::flag(*other, bCollideActors))
            continue;
        const bool otherBrush = actor::isBrush(other);
        bool overlaps = false;
        if (isMover)
            overlaps = !otherBrush && placed->holds(actor::location(*other), actor::cylinderExtent(*other));
        else if (otherBrush)
            overlaps = brushPointCheck(*other, testLocation, extent);
        else
            overlaps = cylindersOverlap(testLocation, extent, actor::location(*other), actor::cylinderExtent(*other));
        if (overlaps)
            overlapping.push_back(other);
    }

    for (UObject* other : overlapping) {
        if (!actorsBlock(actor, other))
            continue;
        // The push is the mover's own displacement, so this relies on the actor still standing at
        // its old location.
        if (isMover && !actor::isMover(other)) {
            // A mover pushes what is in its way first; it is stopped only by what stays.
            const Vector push = testLocation - actor::location(*actor);
            moveSmooth(other, push);
            if (!placed->holds(actor::location(*other), actor::cylinderExtent(*other)))
                continue;
            // Still in the way: the push is undone by an opposite move, not by restoring a saved
            // location, before the mover asks about it.
            moveSmooth(other, -push);
        }
        // The first refusal ends the check: later overlaps are not asked, no touch changes, and
        // actors already pushed clear stay where they went.
        if (sendActorEvent(actor, "EncroachingOn", other))
            return true;
    }

    if (touchPass) {
        // Old touches are ended before new ones begin. actorsOverlap is not given testLocation, so
        // it goes by the actors' own state and not by the tested place.
        for (int slot = 0; slot < 4; ++slot) {
            UObject* other = actor::ref(*actor, actor::touchingSlot(slot));
            if (other != nullptr && !actorsOverlap(actor, other))
                endTouch(actor, other, false);
        }
        for (UObject* other : overlapping) {
            if (actorsBlock(actor, other))
                sendActorEvent(other, "EncroachedBy", actor);
            else
                beginTouch(actor, other);
        }
    } else {
        for (UObject* other : overlapping) {
            if (actorsBlock(actor, other))
                sendActorEvent(other, "EncroachedBy", actor);
        }
    }
    return false;
}

} // namespace hv
