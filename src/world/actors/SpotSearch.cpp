/*
 * Finds a free place for a collision box near a wanted point and moves actors straight to such a
 * place. farMoveActor hands the actor's cylinder extent to findSpot, which may shift the
 * destination, then runs the encroachment test, and only after both releases riders and writes the
 * new location. Each refusal returns before Location is written here. The collision hash and the
 * zones are updated last, because they follow from the new place.
 */
#include "world/World.h"

#include "core/VectorMath.h"
#include "package/ObjectSystem.h"
#include "world/WorldOf.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"

#include <cmath>
#include <vector>

namespace hv {

using namespace offsets::Actor;

namespace {

constexpr uint32_t levelAndMovers = 0x86;

float axisOf(const Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Vector alongAxis(int axis, float length) {
    Vector v;
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = length;
    return v;
}

} // namespace

bool World::findSpot(const Vector& extent, Vector& location, bool checkActors, bool quickFirst) {
    TraceHit hit;
    auto isFree = [&](const Vector& p) { return !pointCheck(hit, p, extent, nullptr, checkActors); };
    // A box without size has no reach to push out by, so only the point itself is tested and
    // location stays as it was.
    if (extent == Vector{})
        return isFree(location);
    if (quickFirst && isFree(location))
        return true;

    // Out of the walls along each axis, the minus side first.
    Vector p = location;
    for (const float sign : {-1.0f, 1.0f}) {
        for (int axis = 0; axis < 3; ++axis) {
            const float reach = axisOf(extent, axis);
            // The push leaves the box its reach plus 5% from the wall. With reach 20 and a hit at
            // time 0.4 the wall is 8 units off; p moves 20 × 0.65 = 13 along the normal and ends
            // 21 away. Later traces start from the moved p.
            if (singleLineCheck(hit, p, p + alongAxis(axis, sign * reach), {}, nullptr, levelAndMovers))
                p = p + hit.normal * (reach * (1.05f - hit.time));
        }
    }
    if (isFree(p)) {
        location = p;
        return true;
    }

    // Then along the eight diagonals.
    const float size = vectorSize(extent);
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            for (const float sz : {-1.0f, 1.0f}) {
                const Vector corner{sx * extent.x, sy * extent.y, sz * extent.z};
                if (singleLineCheck(hit, p, p + corner, {}, nullptr, levelAndMovers))
                    p = p + hit.normal * ((1.05f - hit.time) * (size + 2));
            }
        }
    }
    // Many pushes can add up to a place far from the one asked for. For extent (20, 20, 40) the
    // limit is 1.5 × 2400 = 3600, so a shift of more than 60 units is refused and location is left
    // unchanged.
    if (sizeSquared(p - location) > 1.5f * sizeSquared(extent))
        return false;
    if (!isFree(p))
        return false;
    location = p;
    return true;
}

bool World::farMoveActor(UObject* actor, const Vector& destination, bool bTest, bool bNoCheck) {
    const WorldRunScope run(*this);
    if (actor::flag(*actor, bStatic) || !actor::flag(*actor, bMovable))
        return false;
    Vector spot = destination;
    const Vector extent = actor::cylinderExtent(*actor);
    const bool placing = actor::flag(*actor, bCollideWhenPlacing);
    if (bNoCheck) {
        if (placing && !findSpot(extent, spot, false, false))
            return false;
    } else {
        if ((actor::flag(*actor, bCollideWorld) || placing) && !findSpot(extent, spot, false, false))
            return false;
        // In the editor nothing is touched: the encroachment test runs without its touch pass.
        if (!bTest && (encroachCheck(actor, spot, !isEditorMode()) || actor->pendingKill != 0))
            return false;
    }

    if (!bTest) {
        if (actor::standingCount(*actor) != 0) {
            // Walks a copy, so the loop stays valid if setBase changes the actor list. Riders are
            // released before the jump, or they would stay based on an actor that is now
            // elsewhere.
            const std::vector<UObject*> copy = actors;
            for (UObject* other : copy) {
                if (actor::live(other) && actor::base(*other) == actor)
                    setBase(other, nullptr, true);
            }
        }
        actor::setFlag(*actor, bJustTeleported, true);
    }

    // A test run gets here too: bTest skips the encroachment test, the riders and bJustTeleported,
    // but not the move. OldLocation takes the same value, so the jump leaves no distance between
    // the two.
    setScriptValueAt(*actor, Location, spot);
    setScriptValueAt(*actor, OldLocation, spot);
    collisionHash.update(actor);
    updateZones(actor, spot, bTest);
    return true;
}

} // namespace hv
