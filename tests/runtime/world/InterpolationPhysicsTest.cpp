// Interpolation along a path of points: the four-point blend and the straight segments, the events at each
// finished segment both ways, a Target that is no point, the segment bound and a rate factor of zero.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "runtime/vm/ScriptTest.h"
#include "support/ClassBuilder.h"
#include "world/physics/PhysicsDispatch.h"
#include "world/physics/PhysicsModes.h"

#include <cmath>
#include <string>

namespace hv {
namespace {

using namespace offsets;

// Each case links a few points into a path, lets one actor follow it, and reads the outcome from
// the actor's properties and the shared event log.
class InterpolationPhysics : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        world->level = nullptr;
        world->levelInfo = nullptr;
        // Points record their events like the other test actors.
        UObject* keypoint = spawn("Engine.Keypoint", {}, 1, 1);
        test::ClassBuilder point("InterpolationPoint", keypoint->objectClass, test::package("Test"));
        point.objectProperty("Next").objectProperty("Prev").floatProperty("RateModifier");
        pointClass = point.build();
        // Makes the physics take the built class for its points, so this has to follow build(). A
        // Target of another class, such as a plain Engine.Actor, then counts as no point.
        engineClasses().interpolationPoint = pointClass;
    }
    // The counter is raised before use, so the first point is P1. Distinct names keep the log
    // lines of different points apart.
    UObject* point(Vector location, int32_t yaw = 0) {
        UObject* p = test::instantiate(pointClass, "P" + std::to_string(++points));
        set(p, Actor::Location, location);
        set(p, Actor::Rotation, Rotator{0, yaw, 0});
        // With a factor of 1, PhysAlpha advances by PhysRate times the seconds: 2.5 s at rate 1
        // cover two and a half segments.
        test::valueOf<float>(p, "RateModifier") = 1;
        return p;
    }
    // Sets both directions, since forward motion goes on to Next and backward motion to Prev.
    static void link(UObject* from, UObject* to) {
        test::valueOf<UObject*>(from, "Next") = to;
        test::valueOf<UObject*>(to, "Prev") = from;
    }
    // `target` is the point where the segment starts: alpha 0 lies on it and alpha 1 on its Next.
    UObject* flyer(UObject* target, float alpha, float rate) {
        UObject* a = spawn("Engine.Actor", {0, 0, 0}, 10, 10);
        // performPhysics chooses the movement by this mode; cases that call physInterpolating go
        // to it directly.
        set<uint8_t>(a, Actor::Physics, 8);
        set<uint32_t>(a, Actor::bInterpolating, 1);
        set<UObject*>(a, Actor::Target, target);
        set<float>(a, Actor::PhysAlpha, alpha);
        set<float>(a, Actor::PhysRate, rate);
        return a;
    }
    static int count(const std::string& line) {
        int n = 0;
        for (const std::string& e : test::eventLog)
            n += e == line ? 1 : 0;
        return n;
    }
    // The receiver comes first and the event's argument second, with None for null, as in
    // "P2.InterpolateEnd None".
    static std::string ended(UObject* to, UObject* about) {
        return to->name.str() + ".InterpolateEnd " + (about != nullptr ? about->name.str() : "None");
    }
    // The log without the zone events the moves send.
    static std::vector<std::string> endings() {
        // Keeps the order of the log, so a case can pin the sequence of the events as well as
        // their number.
        std::vector<std::string> kept;
        for (const std::string& e : test::eventLog)
            if (e.find(".InterpolateEnd ") != std::string::npos)
                kept.push_back(e);
        return kept;
    }
    static float alphaOf(UObject* a) { return get<float>(a, Actor::PhysAlpha); }

    UClass* pointClass = nullptr;
    int points = 0;
};

TEST_F(InterpolationPhysics, InnerSegmentsBlendFourPointsAndEndSegmentsRunStraight) {
    UObject* p0 = point({0, 0, 0});
    UObject* p1 = point({100, 0, 0}, 2125);
    UObject* p2 = point({200, 300, 0});
    UObject* p3 = point({300, 0, 0});
    link(p0, p1);
    link(p1, p2);
    link(p2, p3);
    // A rate factor of 0 holds v at 0: weights 0.5625, 1, 0.5625 and 0, so p1 counts 1 / 2.125.
    test::valueOf<float>(p1, "RateModifier") = 0;
    test::valueOf<float>(p2, "RateModifier") = 0;
    UObject* inner = flyer(p1, 0, 1);
    performPhysics(inner, 0.1f);
    // The weights add up to 2.125. X is (100 * 1 + 200 * 0.5625) / 2.125 = 100, and the yaw is
    // 2125 / 2.125 = 1000.
    EXPECT_NEAR(at(inner).x, 100, 1e-3);
    EXPECT_NEAR(at(inner).y, 300 * 0.5625 / 2.125, 1e-3);
    EXPECT_NEAR(get<Rotator>(inner, Actor::Rotation).yaw, 1000, 1);
    // Without a point before it the segment is straight and passes through its points.
    UObject* q1 = point({100, 0, 0});
    UObject* q2 = point({200, 300, 0}, 4000);
    link(q1, q2);
    UObject* first = flyer(q1, 0, 1);
    performPhysics(first, 0.25f);
    // A quarter of the way from q1 to q2: 100 + 25, 0 + 75 and a yaw of 4000 / 4. The 75 units of
    // Y in 0.25 s make the velocity 300.
    EXPECT_FLOAT_EQ(at(first).x, 125);
    EXPECT_FLOAT_EQ(at(first).y, 75);
    EXPECT_EQ(get<Rotator>(first, Actor::Rotation).yaw, 1000);
    EXPECT_FLOAT_EQ(velocityOf(first).y, 300);
}

TEST_F(InterpolationPhysics, ForwardEachSegmentEndsWithTwoEventsAndTheLastLeavesNoTarget) {
    UObject* p1 = point({100, 0, 0});
    UObject* p2 = point({200, 0, 0});
    UObject* p3 = point({300, 0, 0});
    link(p1, p2);
    link(p2, p3);
    UObject* a = flyer(p1, 0, 1);
    // Alpha would reach 2.5: the segments of p1 and p2 are used up and 0.5 is left on p3. As p3
    // has no Next, the actor stands on it at X 300.
    physInterpolating(a, 2.5f);
    EXPECT_EQ(endings(), (std::vector<std::string>{ended(p1, a), ended(a, p1), ended(p2, a), ended(a, p2)}));
    EXPECT_EQ(get<UObject*>(a, Actor::Target), p3);
    EXPECT_FLOAT_EQ(at(a).x, 300);
    EXPECT_FLOAT_EQ(alphaOf(a), 0.5f);
    // Past the last point: Target goes, and only PhysAlpha runs on.
    test::eventLog.clear();
    physInterpolating(a, 1);
    EXPECT_EQ(endings(), (std::vector<std::string>{ended(p3, a), ended(a, p3)}));
    EXPECT_EQ(get<UObject*>(a, Actor::Target), nullptr);
    EXPECT_FLOAT_EQ(alphaOf(a), 0.5f);
    EXPECT_FLOAT_EQ(at(a).x, 300);
}

TEST_F(InterpolationPhysics, BackwardEachSegmentEndsWithAThirdEventAboutNone) {
    UObject* p1 = point({100, 0, 0});
    UObject* p2 = point({200, 0, 0});
    link(p1, p2);
    // Half a segment lies behind the actor, so one second at rate -1 finishes p2's segment and
    // leaves half a second for p1's. It stops midway between 100 and 200.
    UObject* a = flyer(p2, 0.5f, -1);
    physInterpolating(a, 1);
    EXPECT_EQ(endings(), (std::vector<std::string>{ended(p2, a), ended(a, p2), ended(a, nullptr)}));
    EXPECT_EQ(get<UObject*>(a, Actor::Target), p1);
    EXPECT_FLOAT_EQ(alphaOf(a), 0.5f);
    EXPECT_FLOAT_EQ(at(a).x, 150);
}

TEST_F(InterpolationPhysics, ATargetThatIsNoPointOnlyRunsPhysAlphaForAtMostSixteenSegments) {
    UObject* mark = spawn("Engine.Actor", {500, 0, 0}, 1, 1);
    UObject* a = flyer(mark, 0, 1);
    // There is no Next to go on to, so the same Target ends twice, alpha keeps the remaining 0.5
    // and the actor stays at the origin.
    physInterpolating(a, 2.5f);
    EXPECT_EQ(count(ended(a, mark)), 2);
    EXPECT_EQ(count(ended(mark, a)), 2);
    EXPECT_EQ(get<UObject*>(a, Actor::Target), mark);
    EXPECT_FLOAT_EQ(alphaOf(a), 0.5f);
    EXPECT_FLOAT_EQ(at(a).x, 0);
    test::eventLog.clear();
    // 100 s would finish a hundred segments; the bound stops the call after 16.
    physInterpolating(a, 100);
    EXPECT_EQ(count(ended(a, mark)), 16);
}

TEST_F(InterpolationPhysics, AnAlphaPastTheEndWithNoRateFactorEndsOnceAndStaysFinite) {
    UObject* p1 = point({100, 0, 0});
    UObject* p2 = point({200, 0, 0});
    link(p1, p2);
    test::valueOf<float>(p1, "RateModifier") = 0;
    test::valueOf<float>(p2, "RateModifier") = 0;
    // With both factors at 0 the time step adds nothing, so the end is passed only because alpha
    // starts at 1.5. The excess of 0.5 is not carried over: the next segment starts at 0, exactly
    // on p2.
    UObject* a = flyer(p1, 1.5f, 1);
    performPhysics(a, 0.1f);
    EXPECT_EQ(count(ended(a, p1)), 1);
    EXPECT_EQ(get<UObject*>(a, Actor::Target), p2);
    EXPECT_FLOAT_EQ(alphaOf(a), 0);
    EXPECT_TRUE(std::isfinite(at(a).x));
    EXPECT_FLOAT_EQ(at(a).x, 200);
}

} // namespace
} // namespace hv
