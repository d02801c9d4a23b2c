// Routes toward points and actors in an open room along a line of nodes A-B-C-D, 700 apart, linked both
// ways; the waypoints were worked out by hand from the search's costs.
#include "runtime/ai/PathNetwork.h"

#include "ai/InventoryRoute.h"
#include "ai/NodeList.h"
#include "ai/PathSearch.h"

#include <cstring>

namespace hv {
namespace {

using namespace offsets;

bool sameVectorBits(const Vector& a, const Vector& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Route : public test::PathNetwork {
protected:
    void SetUp() override {
        PathNetwork::SetUp();
        for (int i = 0; i < 4; ++i)
            line.push_back(node({500.0f + 700.0f * static_cast<float>(i), 500, 22}));
        for (int i = 0; i + 1 < 4; ++i) {
            link(line[static_cast<size_t>(i)], line[static_cast<size_t>(i + 1)], 700);
            link(line[static_cast<size_t>(i + 1)], line[static_cast<size_t>(i)], 700);
        }
    }
    // A walker standing on A with A as its MoveTarget.
    UObject* onA() {
        UObject* p = walker({500, 500, 22});
        set<UObject*>(p, Pawn::MoveTarget, line[0]);
        return p;
    }
    std::vector<UObject*> line;
};

TEST_F(Route, TowardAFarPointTheWaypointIsTheNeighbourOfTheNodeStoodOn) {
    UObject* p = onA();
    const Vector home = at(p);
    UObject* waypoint = nullptr;
    // Goal D (100 from the point): C at 800, B at 800 + 700 + its bestPathWeight 700 and an end point.
    ASSERT_TRUE(routeToPoint(*world, *p, {2700, 500, 22}, false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(weightOf(line[2]), 800);
    EXPECT_EQ(weightOf(line[1]), 2200);
    EXPECT_EQ(previousOf(line[1]), line[2]);
    EXPECT_EQ(previousOf(line[3]), nullptr);
    EXPECT_EQ(get<int32_t>(line[0], NavigationPoint::cost), 1000000) << "the node stood on is avoided";
    EXPECT_TRUE(sameVectorBits(at(p), home));
    // Limited to five nodes the same route is found (four nodes are taken).
    ASSERT_TRUE(routeToPoint(*world, *p, {2700, 500, 22}, true, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
}

TEST_F(Route, APointInReachOfTheNodeStoodOnIsReachedDirectly) {
    UObject* p = onA();
    UObject* waypoint = nullptr;
    ASSERT_TRUE(routeToPoint(*world, *p, {800, 600, 22}, false, waypoint, true));
    EXPECT_EQ(waypoint, line[0]);
    EXPECT_TRUE(sameVectorBits(at(p), Vector{500, 500, 22}));
}

TEST_F(Route, TowardANodeItIsItsOwnGoalAndANeighbourIsTheWaypointItself) {
    UObject* p = onA();
    UObject* waypoint = nullptr;
    ASSERT_TRUE(routeToActor(*world, *p, line[3], false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(weightOf(line[2]), 700);
    // B is linked from A by a usable link: it is the waypoint at once.
    ASSERT_TRUE(routeToActor(*world, *p, line[1], false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_FALSE(routeToActor(*world, *p, nullptr, false, waypoint, true));
    EXPECT_EQ(waypoint, nullptr);
}

TEST_F(Route, OnlyTheFirstGoalNodeThatPassesIsSearchedFrom) {
    // E, nearest the point, has no way in; F, farther, is linked from C. The search from E fails and F
    // is not tried.
    node({2700, 1500, 22});
    UObject* f = node({2700, 2000, 22});
    link(line[2], f, 900);
    UObject* p = onA();
    const Vector home = at(p);
    UObject* waypoint = nullptr;
    EXPECT_FALSE(routeToPoint(*world, *p, {2700, 1550, 22}, false, waypoint, true));
    EXPECT_EQ(waypoint, nullptr);
    EXPECT_TRUE(sameVectorBits(at(p), home));
    // Without E the route through F is found.
    set<UObject*>(line[3], NavigationPoint::nextNavigationPoint, f);
    ASSERT_TRUE(routeToPoint(*world, *p, {2700, 1550, 22}, false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(previousOf(line[2]), f);
    EXPECT_TRUE(sameVectorBits(at(p), home));
}

TEST_F(Route, AwayFromEveryNodeTheAnchorIsAnEndPointAtItsDistance) {
    UObject* p = walker({200, 100, 22});
    const Vector home = at(p);
    NodeList starts;
    NodeList goals;
    bool startFound = false;
    bool goalFound = false;
    starts.collect(*world, *p, {2700, 500, 22}, goals, true, startFound, goalFound);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].key, 300 * 300 + 400 * 400);
    ASSERT_EQ(goals.size(), 1);
    EXPECT_EQ(goals[0].node, line[3]);
    bool touching = true;
    ASSERT_TRUE(starts.findAnchor(*world, *p, touching));
    EXPECT_FALSE(touching);
    EXPECT_EQ(starts[0].key, 500);
    EXPECT_EQ(get<int32_t>(line[0], NavigationPoint::bestPathWeight), 500);
    EXPECT_NE(get<uint32_t>(line[0], NavigationPoint::bEndPoint), 0u);
    EXPECT_TRUE(sameVectorBits(at(p), home));
}

TEST_F(Route, ACycleInTheNodeListEnds) {
    set<UObject*>(line[3], NavigationPoint::nextNavigationPoint, line[0]);
    UObject* p = onA();
    resetPathMarks(*world, *p);
    UObject* waypoint = nullptr;
    ASSERT_TRUE(routeToPoint(*world, *p, {2700, 500, 22}, false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
}

TEST_F(Route, AwayFromEveryNodeTheItemSearchSendsThePawnToTheNodeItSees) {
    UObject* p = walker({200, 100, 22});
    const Vector home = at(p);
    UObject* waypoint = nullptr;
    EXPECT_EQ(bestInventoryRoute(*world, *p, waypoint, false, 0.0f), 0.00005f);
    EXPECT_EQ(waypoint, line[0]);
    EXPECT_TRUE(sameVectorBits(at(p), home));
    // Standing on A with no items about: nothing beats the minimum.
    UObject* onNode = onA();
    EXPECT_EQ(bestInventoryRoute(*world, *onNode, waypoint, true, 0.0f), 0.0f);
    EXPECT_EQ(waypoint, nullptr);
    // Far from every node: no anchor, nothing.
    UObject* far = walker({3900, 3900, 22});
    EXPECT_EQ(bestInventoryRoute(*world, *far, waypoint, false, 0.0f), 0.0f);
    EXPECT_EQ(waypoint, nullptr);
}

TEST_F(Route, ResettingMarksAndSpecialHandlingWithoutHandlers) {
    UObject* p = onA();
    set<int32_t>(line[1], NavigationPoint::ExtraCost, 77);
    set<int32_t>(line[1], NavigationPoint::visitedWeight, 5);
    set<uint32_t>(line[1], NavigationPoint::bEndPoint, 1);
    set<UObject*>(line[1], NavigationPoint::nextOrdered, line[2]);
    resetPathMarks(*world, *p);
    EXPECT_EQ(get<int32_t>(line[1], NavigationPoint::cost), 77);
    EXPECT_EQ(weightOf(line[1]), 10000000);
    EXPECT_EQ(get<uint32_t>(line[1], NavigationPoint::bEndPoint), 0u);
    EXPECT_EQ(get<UObject*>(line[1], NavigationPoint::nextOrdered), nullptr);
    // A waypoint without a "SpecialHandling" function is the answer; None stays None. Both clear the
    // pause and the shooting flag.
    for (UObject* waypoint : {line[1], static_cast<UObject*>(nullptr)}) {
        set<float>(p, Pawn::SpecialPause, 2.5f);
        set<uint32_t>(p, Pawn::bShootSpecial, 1);
        EXPECT_EQ(applySpecialHandling(*world, *p, waypoint), waypoint);
        EXPECT_EQ(get<float>(p, Pawn::SpecialPause), 0.0f);
        EXPECT_EQ(get<uint32_t>(p, Pawn::bShootSpecial), 0u);
    }
}

} // namespace
} // namespace hv
