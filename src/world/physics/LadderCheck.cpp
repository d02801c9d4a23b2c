/*
 * Tells whether a player pawn faces a ladder by sweeping a thin box ahead of it and judging the
 * slope, facing and texture of what it hits.
 */
#include "world/physics/MovementRoutines.h"

#include "core/Name.h"
#include "core/VectorMath.h"
#include "package/resources/UTexture.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/physics/PhysicsSupport.h"

#include <cmath>

namespace hv {

namespace {

constexpr uint32_t levelAndMovers = 0x86;

// A texture in a group named "Ladder" marks a ladder: its outer is that group, which lies in a package.
bool isLadderTexture(const UTexture* texture) {
    const UObject* group = texture != nullptr ? texture->outer : nullptr;
    return group != nullptr && group->outer != nullptr && group->name == Name("Ladder");
}

} // namespace

bool checkLadder(UObject* a, const Vector& dir) {
    using namespace physics;
    World* world = worldOf(a);
    if (world == nullptr || !isPlayerPawn(a) || dir == Vector{} || dir.x * dir.x + dir.y * dir.y < 0.01f)
        return false;
    const float radius = floatAt(*a, offsets::Actor::CollisionRadius);
    // With a CollisionHeight of 39, h is 17.5: the box is centred 17.5 below the actor's location
    // and spans from there down to 35 below it.
    const float h = (floatAt(*a, offsets::Actor::CollisionHeight) - 4) * 0.5f;
    const Vector hdir = unitVector({dir.x, dir.y, 0});
    const Vector at = actor::location(*a);
    const Vector start{at.x, at.y, at.z - h};
    TraceHit hit;
    if (!world->singleLineCheck(hit, start, start + hdir * (16 + radius), {1, 1, h}, a, levelAndMovers))
        return false;
    // The surface must be close to upright and face the pawn, up to about 72 degrees away from
    // head-on.
    return hit.texture != nullptr && std::fabs(hit.normal.z) <= 0.3f && dot(hit.normal, hdir) <= -0.3f &&
           isLadderTexture(hit.texture);
}

} // namespace hv
