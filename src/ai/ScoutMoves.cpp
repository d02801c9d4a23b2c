/*
 * Carries out the node placer's questions with the builder's real Scout, by moving it through the
 * world and tracing lines around it. Walking steps leave the Scout where they take it, while the
 * mutual reach test shrinks and moves it, then restores its place and size. The wall direction is
 * found by traces alone, first for an obstacle ahead and then for a ledge. All of it works on the
 * one Scout the builder holds, so that Scout must exist before any call.
 */
#include "ai/ScoutMoves.h"
#include "ai/NavigationBuilder.h"
#include "ai/Reachability.h"
#include "ai/SimulatedMoves.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"

namespace hv {

using namespace offsets;

namespace {

constexpr uint32_t levelAndMovers = 6;
constexpr float minProgress = 4.1f;
constexpr float reachAccuracy = 15;
// The reach tests run with a Scout this much narrower than the one that walks the walls.
constexpr float reachNarrowing = 6;

// Turns the horizontal part of the normal by a quarter. Heading along +x into a wall with normal
// (-1, 0, 0) gives (0, 1, 0) when starting out and (0, -1, 0) otherwise. A sloped normal gives a
// vector shorter than one.
Vector quarterOfNormal(const Vector& normal, bool startingOut) {
    return startingOut ? Vector{normal.y, -normal.x, 0} : Vector{-normal.y, normal.x, 0};
}

} // namespace

Vector BuilderScoutMoves::location() { return actor::location(*builder.scout); }

void BuilderScoutMoves::putBack(const Vector& at) { builder.world.farMoveActor(builder.scout, at, false, true); }

int BuilderScoutMoves::walkStep(const Vector& delta) {
    TraceHit hit;
    return hv::walkStep(builder.world, *builder.scout, hit, nullptr, delta, minProgress);
}

int32_t BuilderScoutMoves::mutualReach(const Vector& p, const Vector& q) {
    UObject& scout = *builder.scout;
    World& world = builder.world;
    const Vector stood = actor::location(scout);
    const float height = scriptValueAt<float>(scout, Actor::CollisionHeight);
    // Read before the Scout is narrowed, because this is the width that is restored at the end.
    const float wide = scriptValueAt<float>(scout, Actor::CollisionRadius);
    builder.setScoutSize(wide - reachNarrowing, height);
    int32_t reached = 0;
    const bool placed = world.farMoveActor(&scout, p, false, false);
    setScriptValueAt<uint8_t>(scout, Actor::Physics, 1);
    // The walk back starts only where the Scout really stands at q: from anywhere else it would prove
    // nothing.
    if (placed && canReachPoint(world, scout, false, q) != 0 && world.farMoveActor(&scout, q, false, false))
        reached = walkReach(world, scout, p, 0, nullptr, reachAccuracy);
    // Runs whether or not the tests passed, so a failed placement also ends with the Scout back at
    // its old spot.
    world.farMoveActor(&scout, stood, false, true);
    builder.setScoutSize(wide, height);
    return reached;
}

bool BuilderScoutMoves::lineClear(const Vector& a, const Vector& b) {
    TraceHit hit;
    return !builder.world.singleLineCheck(hit, a, b, Vector{}, builder.scout, levelAndMovers);
}

Vector BuilderScoutMoves::wallDirection(const Vector& at, const Vector& direction, bool startingOut) {
    World& world = builder.world;
    UObject& scout = *builder.scout;
    const Vector extent = actor::cylinderExtent(scout);
    const Vector ahead = at + direction * 16.0f;
    TraceHit hit;
    // The sweep uses the Scout's full cylinder, so an obstacle that would only catch its side
    // counts too.
    if (world.singleLineCheck(hit, at, ahead, extent, &scout, levelAndMovers))
        return quarterOfNormal(hit.normal, startingOut);
    const Vector drop{0, 0, maxStepHeight()};
    // Nothing blocks the way, so look for a ledge: if the Scout could sink a full step height at
    // the spot ahead, a sweep back beneath the floor meets the side of the drop, whose normal
    // gives the direction along the edge.
    if (!world.singleLineCheck(hit, ahead, ahead - drop, extent, &scout, levelAndMovers) &&
        world.singleLineCheck(hit, ahead - drop, at - drop, extent, &scout, levelAndMovers))
        return quarterOfNormal(hit.normal, startingOut);
    // With no surface to follow, the heading itself is turned by a quarter, to the same side as
    // for a wall met head-on.
    return startingOut ? Vector{-direction.y, direction.x, 0} : Vector{direction.y, -direction.x, 0};
}

float BuilderScoutMoves::radius() { return scriptValueAt<float>(*builder.scout, Actor::CollisionRadius); }

float BuilderScoutMoves::maxStepHeight() { return scriptValueAt<float>(*builder.scout, Pawn::MaxStepHeight); }

} // namespace hv
