// buildPaths end to end on CSG levels: where its nodes go and what it leaves alone; the merge pass on
// candidates placed by hand.
#include "runtime/ai/NavigationWorld.h"

#include "ai/NavigationBuilder.h"
#include "ai/NavigationPaths.h"
#include "ai/NodeCandidates.h"
#include "ai/NodeExploration.h"
#include "ai/PathLists.h"
#include "ai/ScoutMoves.h"
#include "core/UClass.h"
#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"

#include <set>
#include <sstream>

namespace hv {
namespace {

using namespace offsets;

class BuildPaths : public test::NavigationWorld {
protected:
    std::vector<UObject*> pathNodes() const {
        std::vector<UObject*> found;
        for (UObject* a : level->actors)
            if (a != nullptr && a->pendingKill == 0 && a->objectClass->name == Name("PathNode"))
                found.push_back(a);
        return found;
    }
    std::string where() const {
        std::ostringstream text;
        for (UObject* n : pathNodes()) {
            const Vector v = at(n);
            text << n->name.str() << " (" << v.x << ", " << v.y << ", " << v.z << ")\n";
        }
        return text.str();
    }
    void room() {
        addBox({-512, -512, 0}, {512, 512, 256}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    // A U of three corridors 256 wide and high: along x from 0 to 1024 at y < 256, up along x > 768, and
    // back at y > 768; the pawn stands in the first.
    UObject* corridors() {
        addScoutClass();
        addBox({0, 0, 0}, {1024, 256, 256}, CsgSubtract);
        addBox({768, 0, 0}, {1024, 1024, 256}, CsgSubtract);
        addBox({0, 768, 0}, {1024, 1024, 256}, CsgSubtract);
        hv::test::rebuildLevel(level);
        UObject* pawn = point("Pawn", {128, 128, 40});
        set<uint32_t>(pawn, Actor::bBlockActors, 0);
        return pawn;
    }
    // The nodes a route over Paths links leads to from `start`, `start` included.
    std::set<UObject*> routedFrom(UObject* start) const {
        std::set<UObject*> seen{start};
        std::vector<UObject*> open{start};
        while (!open.empty()) {
            UObject* n = open.back();
            open.pop_back();
            for (const int32_t i : listOf(n, NavigationPoint::Paths))
                if (UObject* next = level->reachSpecs.at(static_cast<size_t>(i)).end;
                    seen.insert(next).second)
                    open.push_back(next);
        }
        return seen;
    }
};

// Exploring from the pawn in the first corridor, the Scout loses sight of the first corner behind the inner
// wall; a node goes at each corner.
TEST_F(BuildPaths, AUOfCorridorsGetsANodeAtEachCorner) {
    UObject* pawn = corridors();
    const size_t actors = level->actors.size();
    NodePlacementCounts counts;
    ASSERT_EQ(buildPaths(level, 1, &counts), 2) << where();
    const std::vector<UObject*> nodes = pathNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(level->actors.size(), actors + 2) << "the Scout is gone";
    for (UObject* n : nodes) {
        // A Scout of half-height 10 stood on the floor there; the node stands 38 higher, at 48.
        EXPECT_GE(at(n).z, 48.0f) << where();
        EXPECT_LE(at(n).z, 48.0f + 5) << where();
        EXPECT_GT(at(n).x, 768.0f) << where();
        for (const uint64_t list : {NavigationPoint::Paths, NavigationPoint::upstreamPaths})
            EXPECT_TRUE(listOf(n, list).empty());
    }
    EXPECT_LT(at(nodes[0]).y, 256.0f) << where();
    EXPECT_GT(at(nodes[1]).y, 768.0f) << where();
    EXPECT_TRUE(get<uint32_t>(pawn, Actor::bBlockActors) != 0);
    EXPECT_EQ(currentWorld, world.get());
    EXPECT_GT(counts.candidates, 2);
    EXPECT_GT(counts.longestExploration, 0);

}

// The nodes stand 48 above the floor; defining links them so that every node reaches every other.
TEST_F(BuildPaths, DefiningAfterBuildingLinksEveryNodeToEveryOther) {
    corridors();
    ASSERT_EQ(buildPaths(level, 1), 2);
    undefinePaths(level);
    definePaths(level);
    expectConsistent();
    const std::vector<UObject*> nodes = pathNodes();
    for (UObject* n : nodes)
        EXPECT_EQ(routedFrom(n), std::set<UObject*>(nodes.begin(), nodes.end())) << where() << dump();
    EXPECT_EQ(level->reachSpecs.size(), 2u) << dump();
}

TEST_F(BuildPaths, NothingToStartFromPlacesNothing) {
    EXPECT_EQ(buildPaths(nullptr, 0), 0);
    addScoutClass();
    room();
    const std::vector<UObject*> actors = level->actors;
    EXPECT_EQ(buildPaths(level, 2), 0) << "a floor under the origin, no pawn, item or node";
    EXPECT_EQ(level->actors, actors);

    UObject* a = point("PathNode", {0, 0, 40});
    UObject* b = point("PathNode", {100, 0, 40});
    const std::vector<UObject*> withNodes = level->actors;
    EXPECT_EQ(buildPaths(level, 1), 0) << where();
    EXPECT_EQ(level->actors, withNodes);
    EXPECT_EQ(at(a), (Vector{0, 0, 40}));
    EXPECT_EQ(at(b), (Vector{100, 0, 40}));

    ULevel empty;
    EXPECT_EQ(buildPaths(&empty, 1), 0);
}

TEST_F(BuildPaths, WithoutAScoutClassNothingIsPlaced) {
    room();
    point("Pawn", {0, 0, 40});
    const std::vector<UObject*> actors = level->actors;
    EXPECT_EQ(buildPaths(level, 1), 0);
    EXPECT_EQ(level->actors, actors);
}

// The merge pass over candidates written by hand, with the Scout of a real run.
class MergeCandidates : public BuildPaths {
protected:
    void SetUp() override {
        BuildPaths::SetUp();
        addScoutClass();
        room();
        builder = std::make_unique<NavigationBuilder>(level);
        ASSERT_TRUE(builder->acquireScout());
        moves = std::make_unique<BuilderScoutMoves>(*builder);
        builder->moves = moves.get();
        set<float>(builder->scout, Pawn::MaxStepHeight, 24);
        nodes::clearCandidates(builder->candidates, builder->candidateCount);
    }
    void TearDown() override {
        builder.reset();
        BuildPaths::TearDown();
    }
    int32_t add(nodes::Kind kind, Vector at) {
        return nodes::recordCandidate(builder->candidates, builder->candidateCount, kind, at, Vector{1, 0, 0});
    }
    const NodeCandidate& c(int32_t i) const { return builder->candidates[static_cast<size_t>(i)]; }
    std::unique_ptr<NavigationBuilder> builder;
    std::unique_ptr<BuilderScoutMoves> moves;
};

TEST_F(MergeCandidates, TwoNodesThatReachEachOtherBecomeOneAtTheirWeightedMean) {
    const int32_t a = add(nodes::Kind::NodeMarker, {0, 0, 12});
    const int32_t b = add(nodes::Kind::StepNode, {150, 0, 12});
    builder->candidates[static_cast<size_t>(a)].weight = 2;
    nodes::mergeNodeCandidates(*builder);
    // (0 × 2 + 150 × 1) / 3.
    EXPECT_EQ(c(a).position, (Vector{50, 0, 12}));
    EXPECT_EQ(c(a).weight, 3.0f);
    EXPECT_EQ(c(a).groundMark, 12.0f);
    EXPECT_EQ(c(a).flags & (nodes::node | nodes::landmark), nodes::node | nodes::landmark);
    EXPECT_EQ(c(b).flags & (nodes::node | nodes::landmark), 0u);
    EXPECT_EQ(c(b).position, (Vector{150, 0, 12}));
}

TEST_F(MergeCandidates, AnExistingNodeKeepsItsPlaceAndIsNeverMergedAway) {
    const int32_t marker = add(nodes::Kind::NodeMarker, {0, 0, 12});
    const int32_t existing = add(nodes::Kind::ExistingNode, {150, 0, 12});
    nodes::mergeNodeCandidates(*builder);
    EXPECT_EQ(c(existing).position, (Vector{150, 0, 12}));
    EXPECT_EQ(c(existing).flags & nodes::node, nodes::node);
    EXPECT_EQ(c(existing).weight, 2.0f);
    EXPECT_EQ(c(marker).flags & nodes::node, 0u) << "taken in by the existing node";
}

TEST_F(MergeCandidates, NodesFarApartOrWithoutGroundAreNotMerged) {
    const int32_t a = add(nodes::Kind::NodeMarker, {0, 0, 12});
    const int32_t far = add(nodes::Kind::NodeMarker, {163, 0, 12});
    // 35 above the floor: no ground within MaxStepHeight + 10.
    const int32_t floating = add(nodes::Kind::NodeMarker, {-100, 0, 35});
    nodes::mergeNodeCandidates(*builder);
    EXPECT_EQ(c(a).position, (Vector{0, 0, 12}));
    EXPECT_EQ(c(far).flags & nodes::node, nodes::node);
    EXPECT_EQ(c(floating).flags & (nodes::node | nodes::landmark), 0u);
    EXPECT_EQ(c(floating).groundMark, 0.0f);
}

} // namespace
} // namespace hv
