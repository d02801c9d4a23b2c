// Measuring one link: the widest and then the tallest Scout that gets from the point's base to where it
// would stand at the other point, each found by a search whose step halves.
#include "ai/NavigationBuilder.h"
#include "ai/PathDefinitionSteps.h"
#include "ai/Reachability.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"

#include <cmath>
#include <optional>

namespace hv {

using namespace offsets;

namespace {

constexpr uint32_t traceLevelAndMovers = 6;
constexpr float smallestRadius = 12;
constexpr float largestRadius = 115;
constexpr float smallestHeight = 10;
constexpr float largestHeight = 79;

void readyScout(NavigationBuilder& builder) {
    UObject& scout = *builder.scout;
    actor::setFlag(scout, Pawn::bCanFly, false);
    for (const uint64_t ability : {Pawn::bCanJump, Pawn::bCanWalk, Pawn::bCanSwim})
        actor::setFlag(scout, ability, true);
    setScriptValueAt<uint8_t>(scout, Actor::Physics, 1);
    setScriptValueAt<float>(scout, Pawn::JumpZ, 120);
    setScriptValueAt<float>(scout, Pawn::GroundSpeed, 120);
    setScriptValueAt<float>(scout, Pawn::MaxStepHeight, 25);
    setScriptValueAt<float>(scout, Pawn::BaseEyeHeight, 0);
    builder.setScoutSize(smallestRadius, smallestHeight);
}

// Where a point stands on the ground: the floor within the tallest Scout's reach below it, if any.
std::optional<Vector> groundBelow(NavigationBuilder& builder, const Vector& at) {
    TraceHit hit;
    if (builder.world.singleLineCheck(hit, at, at - Vector{0, 0, largestHeight}, Vector{}, builder.scout,
                                      traceLevelAndMovers) &&
        hit.time != 1.0f)
        return hit.location;
    return std::nullopt;
}

// Where the Scout is sent. A point may stand higher above its floor than a small Scout's half-height
// (placed nodes stand 48 above it), and a walk only arrives within that half-height of its goal, so the
// goal is the spot where the Scout would stand on the floor under the point. A point with no floor within
// reach (floating, swimming) is the goal itself.
struct Goal {
    Vector point;
    std::optional<Vector> ground;
    Vector forHeight(float height) const { return ground ? *ground + Vector{0, 0, height} : point; }
};

// One test: the Scout of that size stood on the base and sent to the goal. Its reach flags; 0 when it
// could not be placed or does not get there.
int32_t reachWith(NavigationBuilder& builder, const Vector& base, float radius, float height,
                  const Goal& goal) {
    builder.setScoutSize(radius, height);
    if (!builder.world.farMoveActor(builder.scout, base + Vector{0, 0, height}, false, false))
        return 0;
    return canReachPoint(builder.world, *builder.scout, true, goal.forHeight(height));
}

// The halving search over one size: from `low` up toward `high`; the largest size that reached (or
// `best` unchanged) and the flags of the last test that reached.
struct Search {
    float best;
    int32_t flags;
    bool reached;
};

template <class Test> void search(Search& found, float low, float high, Test&& test) {
    float size = low;
    float step = high - low;
    bool more = true;
    while (more && step >= 1.0f) {
        const int32_t flags = test(size);
        if (flags != 0) {
            found.flags = flags;
            found.best = size;
            found.reached = true;
            size += step;
            more = size <= high;
        } else {
            size -= step;
            more = size >= low;
        }
        step *= 0.5f;
    }
}

} // namespace

bool measureLink(NavigationBuilder& builder, UObject& from, UObject& to, ReachSpec& link) {
    World& world = builder.world;
    readyScout(builder);
    const Vector at = actor::location(from);
    const Vector destination = actor::location(to);

    const Vector base = groundBelow(builder, at)
                            .value_or(at - Vector{0, 0, scriptValueAt<float>(from, Actor::CollisionHeight)});
    TraceHit hit;
    if (world.singleLineCheck(hit, at, destination, Vector{}, builder.scout, traceLevelAndMovers) &&
        hit.time != 1.0f)
        return false;
    const Goal goal{destination, groundBelow(builder, destination)};

    Search radius{smallestRadius, 0, false};
    search(radius, smallestRadius, largestRadius,
           [&](float r) { return reachWith(builder, base, r, smallestHeight, goal); });
    if (!radius.reached)
        return false;
    Search height{smallestHeight, radius.flags, false};
    search(height, smallestHeight, largestHeight,
           [&](float h) { return reachWith(builder, base, smallestRadius, h, goal); });

    const int32_t flags = height.flags;
    const auto distance = static_cast<int32_t>(std::sqrt(sizeSquared(destination - at)));
    link = ReachSpec{(flags & reachSwim) != 0 ? distance * 2 : distance,
                     &from,
                     &to,
                     static_cast<int32_t>(radius.best),
                     static_cast<int32_t>(height.best),
                     flags,
                     0};
    return true;
}

} // namespace hv
