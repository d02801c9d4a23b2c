// The route steps beyond the plain search: the approach path taken when no node near an actor reaches it,
// a falling target aimed at where it lands, and the shortcut through a later start node. The room holds a
// line of nodes A-B-C-D at x = 500, 1200, 1900, 2600 (y 500, z 22), linked both ways, 700 apart; every
// expected waypoint and weight below is worked out by hand from the route rules.
#include "runtime/ai/PathNetwork.h"

#include "ai/MoveProperties.h"
#include "ai/NodeList.h"
#include "ai/PathSearch.h"
#include "ai/SimulatedMoves.h"
#include "support/ScriptClasses.h"

#include <cmath>
#include <cstring>
#include <string>

namespace hv {
namespace {

using namespace offsets;

bool sameBits(const Vector& a, const Vector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class RouteSteps : public test::PathNetwork {
protected:
    void SetUp() override {
        PathNetwork::SetUp();
        for (int i = 0; i < 4; ++i)
            line.push_back(node({500.0f + 700.0f * static_cast<float>(i), 500, 22}));
        for (size_t i = 0; i + 1 < 4; ++i) {
            link(line[i], line[i + 1], 700);
            link(line[i + 1], line[i], 700);
        }
    }
    // An actor hanging 278 units above the floor line: no walker reaches it from any node.
    UObject* hanging(float x) {
        UObject* a = test::makeScriptObject("Engine.Actor", "Hanging" + std::to_string(++made));
        set(a, Actor::Location, Vector{x, 500, 300});
        return a;
    }
    std::vector<UObject*> line;
    int made = 0;
};

TEST_F(RouteSteps, WithNoNodeReachingTheActorTheApproachPathIsTaken) {
    // No goal-list node reaches the hanging actor, so (without bHunting) the start and goal lists are
    // collected again (marks reset), the neighbours of the goal list's first node become end points, the
    // goal list's anchor is found from the pawn, and the search runs from the start list's first node.
    struct Case {
        const char* what;
        Vector pawnAt;
        bool onA; // standing on A with A as its MoveTarget: touching the anchor
        bool hunting;
        float targetX;
        bool found;
        int waypoint; // index into the line, -1 for None
    };
    const Case cases[] = {
        // Goal list (from the actor above C) C C D B D B; C and D lie beyond 1000 units, so B is the goal
        // anchor (key 700² + 278² → 753, an end point). From A (weight 100, the start anchor's distance)
        // B gets 700 + 0 + 100 + 753 = 1553 and is the end point; the chain A ← B is turned round and B,
        // A's successor, is in reach.
        {"back along the search to the successor", {400, 500, 22}, false, false, 1900, true, 1},
        // From (1500, 900) the start list is B C; the goal anchor is C. The search from B stops at B (C's
        // neighbour), which lies farther from the actor (567284) than the pawn (397284).
        {"an end point farther from the actor than the pawn", {1500, 900, 22}, false, false, 1900, false, -1},
        // Actor above B: B heads the goal list, A is its neighbour and so an end point at once.
        {"the start node is the end point, pawn away from it", {400, 500, 22}, false, false, 1200, true, 0},
        {"the start node is the end point, pawn touching it", {500, 500, 22}, true, false, 1200, false, -1},
        // A hunting pawn searches from the goal list's first node (B) with its key as the weight.
        {"a hunter searches from the first goal node", {400, 500, 22}, false, true, 1200, true, 1},
    };
    UObject* p = walker({4000, 4000, 22});
    for (const Case& c : cases) {
        ASSERT_TRUE(world->farMoveActor(p, c.pawnAt, true, true));
        ASSERT_TRUE(sameBits(at(p), c.pawnAt));
        set<UObject*>(p, Pawn::MoveTarget, c.onA ? line[0] : nullptr);
        set<uint32_t>(p, Pawn::bHunting, c.hunting ? 1u : 0u);
        UObject* waypoint = line[3];
        EXPECT_EQ(routeToActor(*world, *p, hanging(c.targetX), false, waypoint, true), c.found) << c.what;
        EXPECT_EQ(waypoint, c.waypoint < 0 ? nullptr : line[static_cast<size_t>(c.waypoint)]) << c.what;
        EXPECT_TRUE(sameBits(at(p), c.pawnAt)) << c.what;
    }
}

TEST_F(RouteSteps, TheApproachChainIsTurnedToRunFromTheStartNode) {
    UObject* p = walker({400, 500, 22});
    UObject* waypoint = nullptr;
    ASSERT_TRUE(routeToActor(*world, *p, hanging(1900), false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(weightOf(line[1]), 1553);
    EXPECT_EQ(get<int32_t>(line[1], NavigationPoint::bestPathWeight), 753);
    EXPECT_EQ(chain(line[0]), "N0 N1");
    EXPECT_EQ(get<int32_t>(line[2], NavigationPoint::cost), 1000000) << "the goal list's first node";
    EXPECT_EQ(get<int32_t>(line[0], NavigationPoint::cost), 0) << "reset by the second collection";
    // The hunter's search starts at B with the squared distance as its weight and ends there.
    set<uint32_t>(p, Pawn::bHunting, 1);
    ASSERT_TRUE(routeToActor(*world, *p, hanging(1200), false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(weightOf(line[1]), 278 * 278);
}

TEST_F(RouteSteps, AFallingPawnIsAimedAtWhereItLands) {
    // Straight down from under the ceiling onto the floor below D.
    UObject* target = plainPawn("Engine.Pawn", {2600, 500, 490}, moves::modeFalling);
    const Vector targetAt = at(target);
    Vector landing;
    simulateFall(*world, *target, landing, false, velocityOf(target));
    ASSERT_NEAR(landing.x, 2600, 0.01);
    ASSERT_NEAR(landing.y, 500, 0.01);
    ASSERT_LT(landing.z, 40) << "down at the floor";
    const double dx = static_cast<double>(landing.x) - 2600;
    const double dy = static_cast<double>(landing.y) - 500;
    const double dz = static_cast<double>(landing.z) - 22;
    const auto goalWeight = static_cast<int32_t>(std::sqrt(std::trunc(dx * dx + dy * dy + dz * dz)));

    UObject* p = walker({500, 500, 22});
    set<UObject*>(p, Pawn::MoveTarget, line[0]);
    UObject* waypoint = nullptr;
    ASSERT_TRUE(routeToActor(*world, *p, target, false, waypoint, true));
    // As toward the landing point: D is the goal at its distance, C one link on, B the end point beyond.
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(weightOf(line[3]), goalWeight);
    EXPECT_EQ(weightOf(line[2]), 700 + goalWeight);
    EXPECT_EQ(weightOf(line[1]), 700 + 700 + 700 + goalWeight);
    EXPECT_TRUE(sameBits(at(target), targetAt)) << "the target is put back";
    EXPECT_TRUE(sameBits(velocityOf(target), Vector{})) << "its velocity too";

    // Asked by a flyer it is an actor like any other: D, 468 below it, is the goal at that distance.
    world->farMoveActor(p, {4000, 4000, 22}, true, true);
    UObject* flyer = plainPawn("Engine.Pawn", {500, 500, 22}, moves::modeFlying);
    set<uint32_t>(flyer, Pawn::bCanFly, 1);
    set<uint32_t>(flyer, Pawn::bCanWalk, 1);
    set<uint32_t>(flyer, Pawn::bCanJump, 0);
    set<float>(flyer, Pawn::BaseEyeHeight, 16);
    set<UObject*>(flyer, Pawn::MoveTarget, line[0]);
    ASSERT_TRUE(routeToActor(*world, *flyer, target, false, waypoint, true));
    EXPECT_EQ(waypoint, line[1]);
    EXPECT_EQ(weightOf(line[3]), 468);
}

TEST_F(RouteSteps, TheShortcutTakesALaterStartNodeThatCutsTheWayShort) {
    // A flyer in mid-air, heading for a waypoint 600 units ahead (+x). The first entry's key and weight
    // give b; a candidate at `offset` with weight w has c = trunc(|offset|) + w. It is taken when c < b,
    // its height differs by less than 120, and it lies behind ((ahead)·(offset) < 0) or c is below
    // max(b − 150, trunc(0.85 b)): 1850 for b = 2000, 425 for b = 500.
    const Vector p{2000, 2000, 200};
    UObject* flyer = plainPawn("Engine.Pawn", p, moves::modeFlying);
    set<uint32_t>(flyer, Pawn::bCanFly, 1);
    set<float>(flyer, Pawn::BaseEyeHeight, 16);
    UObject* ahead = node(p + Vector{600, 0, 0});
    UObject* first = node(p + Vector{0, 100, 0});
    UObject* candidate = node(p);
    struct Case {
        const char* what;
        int32_t b;
        Vector offset;
        int32_t weight;
        bool taken;
    };
    const Case cases[] = {
        {"ahead, c 1849 below the bar", 2000, {300, 0, 0}, 1549, true},
        {"ahead, c 1850 at the bar", 2000, {300, 0, 0}, 1550, false},
        {"square to the way is not behind", 2000, {0, -300, 0}, 1550, false},
        {"behind, c 1999 below b", 2000, {-300, 0, 0}, 1699, true},
        {"behind, c 2000 at b", 2000, {-300, 0, 0}, 1700, false},
        {"short way, c 424 below 85 % of b", 500, {300, 0, 0}, 124, true},
        {"short way, c 425 at 85 % of b", 500, {300, 0, 0}, 125, false},
        {"119 above", 2000, {300, 0, 119}, 1000, true},
        {"120 above", 2000, {300, 0, 120}, 1000, false},
        {"119 below", 2000, {300, 0, -119}, 1000, true},
        {"120 below", 2000, {300, 0, -120}, 1000, false},
    };
    for (const Case& c : cases) {
        set(candidate, Actor::Location, p + c.offset);
        set<int32_t>(candidate, NavigationPoint::visitedWeight, c.weight);
        set<int32_t>(first, NavigationPoint::visitedWeight, c.b - 100);
        NodeList starts;
        starts.insert(first, 100);
        const Vector o = c.offset;
        starts.insert(candidate, static_cast<int32_t>(o.x * o.x + o.y * o.y + o.z * o.z));
        UObject* waypoint = ahead;
        starts.shortenRoute(*world, *flyer, waypoint);
        EXPECT_EQ(waypoint, c.taken ? candidate : ahead) << c.what;
        EXPECT_TRUE(sameBits(at(flyer), p)) << c.what;
    }

    // Of two that qualify, the lower c wins though it comes later in the start list.
    UObject* later = node(p + Vector{-400, 0, 0});
    set(candidate, Actor::Location, p + Vector{300, 0, 0});
    set<int32_t>(candidate, NavigationPoint::visitedWeight, 1500); // c 1800
    set<int32_t>(later, NavigationPoint::visitedWeight, 1000);     // c 1400
    NodeList starts;
    starts.insert(first, 100);
    starts.insert(candidate, 300 * 300);
    starts.insert(later, 400 * 400);
    UObject* waypoint = ahead;
    starts.shortenRoute(*world, *flyer, waypoint);
    EXPECT_EQ(waypoint, later);
}

} // namespace
} // namespace hv
