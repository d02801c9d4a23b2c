// buildPaths: the Scout explores from every pawn, item and path node of the level, its candidates are
// merged where they reach each other, and a path node is created at each one left.
#include "ai/NavigationPaths.h"
#include "ai/NodeCandidates.h"
#include "ai/NodeExploration.h"
#include "ai/PathLists.h"
#include "ai/ScoutMoves.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"

#include <cmath>

namespace hv {

using namespace offsets;
using namespace nodes;

namespace {

constexpr uint32_t levelAndMovers = 6;
constexpr float stepLength = 16;
// The Scout walks walls with one size and tests merges with another (radius, half-height).
constexpr float wallRadius = 115, wallHeight = 10;
constexpr float mergeRadius = 12, mergeHeight = 10;
// Node candidates closer than about 162.6 units are tested for merging.
constexpr float mergeRangeSquared = 26450;
// Path nodes stand at least this high above the floor the Scout walked.
constexpr float nodeHeight = 48;
constexpr float seedRaise = 20;

NodeCandidate& candidate(NavigationBuilder& builder, int32_t index) {
    return builder.candidates[static_cast<size_t>(index)];
}

bool explorationLeft(const NavigationBuilder& builder) {
    return builder.explorationIterations < runExplorationCap;
}

// Walks the wall-sized Scout along `direction` until blocked, then along the wall it met.
void exploreFrom(NavigationBuilder& builder, const Vector& direction) {
    if (!explorationLeft(builder))
        return;
    ScoutMoves& moves = *builder.moves;
    // A Scout made lower in the air above the floor would find a drop at every step: it goes down first.
    builder.setScoutSize(wallRadius, wallHeight);
    builder.dropToFloor();
    while (moves.walkStep(direction * stepLength) == 1) {
    }
    builder.exploreWall(moves.wallDirection(moves.location(), direction, true));
}

void recordExistingNodes(NavigationBuilder& builder) {
    const UClass* pathNode = engineClass("PathNode");
    for (UObject* actor : builder.level->actors)
        if (isUsableOf(actor, pathNode))
            recordCandidate(builder.candidates, builder.candidateCount, Kind::ExistingNode,
                            actor::location(*actor), Vector{});
}

// Where the Scout stands on the floor under the actor: false when it finds none.
bool placeAtSeed(NavigationBuilder& builder, const UObject& actor) {
    World& world = builder.world;
    UObject& scout = *builder.scout;
    const Vector at = actor::location(actor);
    if (world.farMoveActor(&scout, at, false, true) && builder.dropToFloor() &&
        std::fabs(actor::location(scout).z - at.z) <= scriptValueAt<float>(scout, Actor::CollisionHeight))
        return true;
    return world.farMoveActor(&scout, at + Vector{0, 0, seedRaise}, false, false) && builder.dropToFloor();
}

void exploreFromSeeds(NavigationBuilder& builder) {
    const UClass* pawn = engineClass("Pawn");
    const UClass* inventory = engineClass("Inventory");
    for (size_t i = 0; i < builder.level->actors.size(); ++i) {
        UObject* actor = builder.level->actors[i];
        // The Scout is a pawn of the list too; seeding at it would explore from wherever it was left.
        if (actor == builder.scout || !(isUsableOf(actor, pawn) || isUsableOf(actor, inventory)))
            continue;
        if (placeAtSeed(builder, *actor))
            exploreFrom(builder, Vector{1, 0, 0});
    }
}

// A candidate that is no node yet: from one step along its direction, every candidate in sight before the
// step and out of sight after it that the Scout cannot reach any more is explored toward.
void followPendingMarker(NavigationBuilder& builder, const NodeCandidate& marker) {
    ScoutMoves& moves = *builder.moves;
    scanVisibility(builder, marker.position);
    moves.walkStep(marker.direction * stepLength);
    const Vector from = moves.location();
    for (int32_t k = 0; k < builder.candidateCount; ++k) {
        const Vector target = candidate(builder, k).position;
        if ((candidate(builder, k).flags & inSight) == 0 || moves.lineClear(from, target) ||
            stillReachable(builder, from, k))
            continue;
        moves.putBack(from);
        const Vector toward = Vector{target.x - from.x, target.y - from.y, 0};
        const float length = std::sqrt(sizeSquared(toward));
        exploreFrom(builder, length > 0 ? toward * (1.0f / length) : Vector{});
    }
}

void explorePending(NavigationBuilder& builder) {
    World& world = builder.world;
    UObject& scout = *builder.scout;
    for (int32_t i = 0; i < builder.candidateCount; ++i) {
        throwIfStopRequested();
        const NodeCandidate c = candidate(builder, i);
        if ((c.flags & pending) == 0)
            continue;
        world.farMoveActor(&scout, c.position, false, true);
        TraceHit hit;
        world.moveActor(&scout, Vector{0, 0, -1000}, actor::rotation(scout), hit, false, false, false, false);
        if ((c.flags & node) == 0)
            followPendingMarker(builder, c);
        else
            exploreFrom(builder, c.direction);
        candidate(builder, i).flags &= ~pending;
    }
}

} // namespace

void nodes::mergeNodeCandidates(NavigationBuilder& builder) {
    ScoutMoves& moves = *builder.moves;
    for (int32_t i = 0; i < builder.candidateCount; ++i) {
        throwIfStopRequested();
        NodeCandidate& c = candidate(builder, i);
        if ((c.flags & node) == 0)
            continue;
        TraceHit hit;
        const Vector below = c.position - Vector{0, 0, moves.maxStepHeight() + 10};
        if (!builder.world.singleLineCheck(hit, c.position, below, Vector{}, nullptr, levelAndMovers)) {
            c.flags &= ~(landmark | node);
            continue;
        }
        c.groundMark = 12;
        for (int32_t k = 0; k < builder.candidateCount; ++k) {
            NodeCandidate& other = candidate(builder, k);
            if (k == i || (other.flags & (node | existing)) != node ||
                sizeSquared(other.position - c.position) >= mergeRangeSquared)
                continue;
            builder.setScoutSize(mergeRadius, mergeHeight);
            if (moves.mutualReach(c.position, other.position) == 0)
                continue;
            builder.setScoutSize(wallRadius, wallHeight);
            if ((c.flags & existing) == 0)
                c.position = (c.position * c.weight + other.position * other.weight) * (1.0f / (c.weight + other.weight));
            c.weight += 1;
            other.flags &= ~(landmark | node);
        }
    }
}

namespace {

int32_t createNodes(NavigationBuilder& builder) {
    const float height = scriptValueAt<float>(*builder.scout, Actor::CollisionHeight);
    const float raise = height < nodeHeight ? nodeHeight - height : 0;
    int32_t count = 0;
    for (int32_t i = 0; i < builder.candidateCount; ++i) {
        const NodeCandidate& c = candidate(builder, i);
        if ((c.flags & (node | existing)) != node)
            continue;
        if (UObject* created = builder.createActor("PathNode", c.position + Vector{0, 0, raise}))
            for (const uint64_t list : {NavigationPoint::Paths, NavigationPoint::upstreamPaths})
                paths::clear(*created, list);
        // A node that could not be made counts all the same.
        ++count;
    }
    return count;
}

void restorePawnCollision(NavigationBuilder& builder) {
    const UClass* pawn = engineClass("Pawn");
    for (UObject* actor : builder.level->actors) {
        if (!isUsableOf(actor, pawn))
            continue;
        for (const uint64_t flag : {Actor::bCollideActors, Actor::bBlockActors, Actor::bBlockPlayers})
            actor::setFlag(*actor, flag, true);
        builder.world.collisionHash.update(actor);
    }
}

} // namespace

int32_t buildPaths(ULevel* level, int32_t quality, NodePlacementCounts* counts) {
    static_cast<void>(quality); // every quality builds alike
    if (level == nullptr || level->actors.empty() || level->actors.front() == nullptr)
        return 0;
    NavigationBuilder builder(level);
    if (!builder.acquireScout())
        return 0;
    BuilderScoutMoves moves(builder);
    builder.moves = &moves;
    clearCandidates(builder.candidates, builder.candidateCount);
    UObject& scout = *builder.scout;
    for (const uint64_t flag : {Actor::bCollideActors, Actor::bBlockActors, Actor::bBlockPlayers})
        actor::setFlag(scout, flag, true);
    builder.world.collisionHash.update(&scout);
    setScriptValueAt<float>(scout, Pawn::JumpZ, -1);
    setScriptValueAt<float>(scout, Pawn::GroundSpeed, 320);
    setScriptValueAt<float>(scout, Pawn::MaxStepHeight, 24);

    recordExistingNodes(builder);
    exploreFromSeeds(builder);
    explorePending(builder);
    mergeNodeCandidates(builder);
    const int32_t created = createNodes(builder);
    restorePawnCollision(builder);
    if (counts != nullptr)
        *counts = NodePlacementCounts{builder.candidateCount, builder.longestExploration,
                                      builder.explorationIterations};
    builder.moves = nullptr;
    return created;
}

} // namespace hv
