// The candidate array's capacity, chainReach and exploreWall with a Scout whose steps, lines and reach
// tests are scripted: no geometry, so the budget marks, the revisits and the iteration caps show.
#include "runtime/ai/NavigationWorld.h"

#include "ai/NavigationBuilder.h"
#include "ai/NodeCandidates.h"
#include "ai/NodeExploration.h"
#include "ai/ScoutMoves.h"

#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace hv {
namespace {

using nodes::Kind;

TEST(NodeCandidates, TheArrayHolds2999AndRecyclesMarkersOfNoKindFirst) {
    std::vector<NodeCandidate> list;
    int32_t count = 0;
    nodes::clearCandidates(list, count);
    ASSERT_EQ(list.size(), 3000u);
    for (int32_t i = 0; i < 2999; ++i)
        ASSERT_EQ(nodes::recordCandidate(list, count, Kind::CornerMarker, {float(i), 0, 0}, {1, 0, 0}), i);
    EXPECT_EQ(count, 2999);
    // Nothing without a kind bit: the last one is overwritten, the 3000th slot stays unused.
    list[2998].flags |= nodes::inSight;
    EXPECT_EQ(nodes::recordCandidate(list, count, Kind::PendingMarker, {-1, 0, 0}, {0, 1, 0}), 2998);
    EXPECT_EQ(count, 2999);
    EXPECT_EQ(list[2998].position, (Vector{-1, 0, 0}));
    EXPECT_EQ(list[2998].flags, nodes::inSight | nodes::pending) << "the sight bit stays with the slot";
    EXPECT_EQ(list[2998].weight, 1.0f);
    EXPECT_EQ(list[2999].flags, 0u);
    EXPECT_EQ(list[2999].weight, 0.0f);
    // Slots 10 and 20 lost their kind (merged away): the first takes a copy of the last.
    list[10].flags = nodes::inSight;
    list[20].flags = 0;
    EXPECT_EQ(nodes::recordCandidate(list, count, Kind::NodeMarker, {-2, 0, 0}, {1, 0, 0}), 2998);
    EXPECT_EQ(list[10].position, (Vector{-1, 0, 0}));
    EXPECT_EQ(list[10].flags, nodes::inSight | nodes::pending);
    EXPECT_EQ(list[2998].position, (Vector{-2, 0, 0}));
    EXPECT_EQ(list[2998].flags, nodes::inSight | static_cast<uint32_t>(Kind::NodeMarker));
    EXPECT_EQ(list[20].flags, 0u);
    EXPECT_EQ(count, 2999);
}

TEST(NodeCandidates, EachKindSetsItsBits) {
    const std::pair<Kind, uint32_t> kinds[] = {{Kind::ExistingNode, 0x3a}, {Kind::NodeMarker, 0x1a},
                                               {Kind::StepNode, 0x18},     {Kind::PendingMarker, 0x02},
                                               {Kind::CornerMarker, 0x08}};
    for (const auto& [kind, bits] : kinds) {
        std::vector<NodeCandidate> list;
        int32_t count = 0;
        nodes::clearCandidates(list, count);
        list[0].flags = 0xff;
        nodes::recordCandidate(list, count, kind, {}, {});
        EXPECT_EQ(list[0].flags, bits | nodes::inSight);
    }
}

// A Scout on a plane without level: steps go where they are told unless `blocked` says no; reach and
// sight come from the test's functions, and every reach test is counted.
class ScriptedScout final : public ScoutMoves {
public:
    Vector at;
    float stepHeight = 24;
    std::function<bool(const Vector& from, const Vector& delta)> blocked = [](const Vector&, const Vector&) {
        return false;
    };
    std::function<bool(const Vector&, const Vector&)> reaches = [](const Vector&, const Vector&) { return false; };
    std::function<bool(const Vector&, const Vector&)> sees = [](const Vector&, const Vector&) { return false; };
    std::map<std::pair<float, float>, int> reachTests; // by the x of both ends

    Vector location() override { return at; }
    void putBack(const Vector& spot) override { at = spot; }
    int walkStep(const Vector& delta) override {
        if (blocked(at, delta))
            return 0;
        at = at + delta;
        return 1;
    }
    int32_t mutualReach(const Vector& p, const Vector& q) override {
        ++reachTests[{p.x, q.x}];
        return reaches(p, q) ? 1 : 0;
    }
    bool lineClear(const Vector& a, const Vector& b) override { return sees(a, b); }
    Vector wallDirection(const Vector&, const Vector& d, bool startingOut) override {
        return startingOut ? Vector{-d.y, d.x, 0} : Vector{d.y, -d.x, 0};
    }
    float radius() override { return 115; }
    float maxStepHeight() override { return stepHeight; }
};

class NodeExploration : public test::NavigationWorld {
protected:
    void SetUp() override {
        NavigationWorld::SetUp();
        builder = std::make_unique<NavigationBuilder>(level);
        builder->moves = &scout;
        nodes::clearCandidates(builder->candidates, builder->candidateCount);
    }
    void TearDown() override {
        builder.reset();
        NavigationWorld::TearDown();
    }
    int32_t add(Kind kind, Vector at) {
        return nodes::recordCandidate(builder->candidates, builder->candidateCount, kind, at, {});
    }
    const NodeCandidate& c(int32_t i) const { return builder->candidates[static_cast<size_t>(i)]; }
    ScriptedScout scout;
    std::unique_ptr<NavigationBuilder> builder;
};

// A chain A → L1 → L2 → B along x, each leg 100; L3 lies off the way.
TEST_F(NodeExploration, ChainReachFollowsNodesWithinTheBudgetAndMarksWhatItPassed) {
    const int32_t a = add(Kind::PendingMarker, {0, 0, 0});
    const int32_t l1 = add(Kind::NodeMarker, {100, 0, 0});
    const int32_t l2 = add(Kind::StepNode, {200, 0, 0});
    const int32_t l3 = add(Kind::NodeMarker, {100, 500, 0});
    const int32_t notNode = add(Kind::CornerMarker, {150, 0, 0});
    const Vector b{300, 0, 0};
    scout.reaches = [](const Vector& p, const Vector& q) {
        return std::fabs(std::fabs(p.x - q.x) - 100) < 1e-3f && p.y == 0 && q.y == 0;
    };
    EXPECT_EQ(builder->chainReach(a, b, 301), 1);
    EXPECT_EQ(c(a).budgetMark, 301.0f);
    EXPECT_EQ(c(l1).budgetMark, 201.0f);
    EXPECT_EQ(c(l2).budgetMark, 0.0f) << "l2 reached b directly";
    EXPECT_EQ(c(l3).budgetMark, 0.0f);
    EXPECT_EQ(c(notNode).budgetMark, 0.0f);
    EXPECT_EQ(scout.reachTests.count({0.0f, 100.0f}), 1u);
    EXPECT_EQ((scout.reachTests[{0.0f, 150.0f}]), 0) << "no leg to a candidate that is no node";

    // 300 is not more than the legs: the budget test fails before any leg is tried from l2.
    for (NodeCandidate& each : builder->candidates)
        each.budgetMark = 0;
    scout.reachTests.clear();
    EXPECT_EQ(builder->chainReach(a, b, 300), 0);
    EXPECT_EQ((scout.reachTests[{200.0f, 300.0f}]), 0);
}

TEST_F(NodeExploration, ChainReachNeverPassesACandidateAgainWithLessBudget) {
    // Every node reaches every other, nothing reaches the goal: each node is left at most once per budget.
    for (int i = 0; i < 6; ++i)
        add(Kind::NodeMarker, {float(i) * 10, 0, 0});
    scout.reaches = [](const Vector&, const Vector& q) { return q.x < 1000; };
    EXPECT_EQ(builder->chainReach(0, {5000, 0, 0}, 50000), 0);
    for (const auto& [ends, tests] : scout.reachTests)
        EXPECT_LE(tests, 6) << ends.first << " > " << ends.second;
}

TEST_F(NodeExploration, AWallThatNeverClosesEndsAtTheIterationCaps) {
    // Free ahead, a wall on the left for ever.
    scout.blocked = [](const Vector&, const Vector& d) { return d.x <= 0; };
    scout.at = {0, 0, 0};
    builder->exploreWall({1, 0, 0});
    EXPECT_EQ(builder->longestExploration, nodes::explorationCap);
    EXPECT_EQ(builder->explorationIterations, nodes::explorationCap);
    EXPECT_NEAR(scout.at.x, 20000.0f * 16, 1.0f) << "a straight wall, no turn, nothing recorded";
    EXPECT_EQ(builder->candidateCount, 0);

    builder->explorationIterations = nodes::runExplorationCap - 7;
    builder->exploreWall({1, 0, 0});
    EXPECT_EQ(builder->explorationIterations, nodes::runExplorationCap);
    builder->exploreWall({1, 0, 0});
    EXPECT_EQ(builder->explorationIterations, nodes::runExplorationCap) << "no iteration once the run's are spent";
}

// The edge of a square 400 across, walked clockwise with the inside on the right: every corner blocks the
// way, and the walk stops back at its first corner marker, going the same way.
TEST_F(NodeExploration, ASquareIsWalkedOnceRoundWithACornerMarkerAtEachCorner) {
    scout.at = {0, 0, 0};
    scout.blocked = [](const Vector& from, const Vector& d) {
        const Vector to = from + d;
        auto on = [](float v) { return std::fabs(v) < 0.01f || std::fabs(v - 400) < 0.01f; };
        auto in = [](float v) { return v > -0.01f && v < 400.01f; };
        return !(in(to.x) && in(to.y) && (on(to.x) || on(to.y)));
    };
    builder->exploreWall({0, 1, 0});
    ASSERT_EQ(builder->candidateCount, 4);
    const std::pair<Vector, Vector> corners[] = {{{0, 400, 0}, {0, 1, 0}},
                                                 {{400, 400, 0}, {1, 0, 0}},
                                                 {{400, 0, 0}, {0, -1, 0}},
                                                 {{0, 0, 0}, {-1, 0, 0}}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c(i).flags, nodes::landmark) << i;
        EXPECT_EQ(c(i).position, corners[i].first) << i;
        EXPECT_EQ(c(i).direction, corners[i].second) << i;
    }
    // Stopped 48 short of the first corner: four edges of 25 steps, four turns, three steps more.
    EXPECT_EQ(scout.at, (Vector{0, 352, 0}));
    EXPECT_EQ(builder->longestExploration, 4 * 25 + 4 + 22);
}

} // namespace
} // namespace hv
