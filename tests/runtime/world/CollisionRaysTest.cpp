// Random rays against rebuilt levels and placed brush models, checked against the analytic entry into
// the solid: the line trace stops half a unit before it.
#include "LevelFixture.h"
#include "runtime/world/BrushActors.h"

#include "geometry/Csg.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "support/LevelRebuilds.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"
#include "world/collision/BrushPlacement.h"
#include "world/collision/CollisionHulls.h"
#include "world/collision/ModelTraces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace hv {
namespace {

using CollisionRays = test::LevelFixture;

// Kept in doubles so the expected fractions are worked out more finely than the float vectors
// handed to the trace. A fraction t along it means start + (end - start) * t.
struct Segment {
    double start[3];
    double end[3];
};

// Where the segment leaves the box [lo, hi] that it starts in, as a fraction.
double exitTime(const Segment& s, const double lo[3], const double hi[3]) {
    // Each moving axis can only leave through the face it heads for, and the nearest of those
    // exits wins. With x going from 100 to 2100 and hi at 1024, the x exit is 924 / 2000 = 0.462.
    // The result isn't capped at 1, and a segment of no length gives infinity.
    double t = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const double d = s.end[k] - s.start[k];
        if (d > 0)
            t = std::min(t, (hi[k] - s.start[k]) / d);
        else if (d < 0)
            t = std::min(t, (lo[k] - s.start[k]) / d);
    }
    return t;
}

// Where the segment enters the box [lo, hi] that it starts outside of; infinity when it misses.
double entryTime(const Segment& s, const double lo[3], const double hi[3]) {
    // The span begins as the whole segment, so a start inside gives 0 and a box lying past the end
    // counts as a miss. Each axis then narrows it: x from -100 to 100 against [-64, 64] leaves
    // 0.18 to 0.82, so the entry is 0.18.
    double enter = 0;
    double leave = 1;
    for (int k = 0; k < 3; ++k) {
        const double d = s.end[k] - s.start[k];
        // An axis without movement can't be divided by. It either rules the box out altogether or
        // leaves the span as it was.
        if (d == 0) {
            if (s.start[k] < lo[k] || s.start[k] > hi[k])
                return std::numeric_limits<double>::infinity();
            continue;
        }
        double a = (lo[k] - s.start[k]) / d;
        double b = (hi[k] - s.start[k]) / d;
        // Moving down an axis meets the hi face first, so the two crossings come out in reverse
        // order.
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave ? enter : std::numeric_limits<double>::infinity();
}

double length(const Segment& s) {
    return std::hypot(s.end[0] - s.start[0], s.end[1] - s.start[1], s.end[2] - s.start[2]);
}

Vector toVector(const double p[3]) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// The two rooms are apart, with x from 1024 to 2000 between them. The expected time comes from the
// first room alone, so a ray pointed at the second must still stop at the first room's wall.
TEST_F(CollisionRays, RaysInABoxRoomStopHalfAUnitBeforeTheWall) {
    addBox({0, 0, 0}, {1024, 512, 768}, CsgSubtract);
    addBox({2000, 0, 0}, {2256, 256, 256}, CsgSubtract);
    hv::test::rebuildLevel(level);
    const double lo[3] = {0, 0, 0};
    const double hi[3] = {1024, 512, 768};
    // A fixed seed repeats the same rays on each run, so the index i in a failure message
    // identifies the ray.
    std::mt19937 random(8501);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 200; ++i) {
        Segment s{};
        double direction[3];
        for (int k = 0; k < 3; ++k) {
            // Starts lie at least 16 units from each wall. Rounding to whole numbers lets start
            // and end convert to float exactly, so the trace and the expected value use the same
            // segment.
            s.start[k] = std::floor(16 + unit(random) * (hi[k] - 32));
            direction[k] = unit(random) * 2 - 1;
        }
        const double norm = std::hypot(direction[0], direction[1], direction[2]);
        // 3000 units is more than twice the room's diagonal of about 1379, so each ray reaches a
        // wall before its end and the trace must hit.
        for (int k = 0; k < 3; ++k)
            s.end[k] = std::floor(s.start[k] + direction[k] / norm * 3000);
        const double along = length(s);
        // The half unit is measured along the ray, not square to the wall. As a fraction it
        // shrinks with length: 0.5 / 3000 is about 0.00017.
        const double expected = exitTime(s, lo, hi) - 0.5 / along;

        ModelHit hit;
        ASSERT_TRUE(modelTrace(*model, nullptr, toVector(s.start), toVector(s.end), {}, 0, hit)) << i;
        EXPECT_NEAR(hit.time, expected, 2e-6) << i;
        // The hit node's plane holds the point where the line met the wall.
        ASSERT_GE(hit.node, 0);
        const Plane& plane = model->nodes[static_cast<size_t>(hit.node)].plane;
        // Undoes the half unit pull-back. Without this the point could lie up to half a unit off
        // the plane, far beyond the 0.01 allowed below.
        const double t = hit.time + 0.5 / along;
        double met[3];
        for (int k = 0; k < 3; ++k)
            met[k] = s.start[k] + (s.end[k] - s.start[k]) * t;
        EXPECT_NEAR(plane.x * met[0] + plane.y * met[1] + plane.z * met[2] - plane.w, 0, 0.01) << i;
        EXPECT_EQ(hit.normal.x, plane.x);
    }
}

TEST_F(CollisionRays, RaysAtAPlacedBrushModelMeetItsTurnedScaledBox) {
    UObject* brush = test::boxBrush("Engine.Brush", "Target", {-64, -32, -16}, {64, 32, 16}, {300, -100, 50});
    set(brush, offsets::Actor::Rotation, Rotator{2500, 12000, -4000});
    set(brush, offsets::Actor::PrePivot, Vector{10, -5, 4});
    test::setScale(brush, offsets::Brush::MainScale, {2, 1.5f, 3});
    UModel* brushModel = test::brushModel(brush);
    brushModel->rootOutside = 1;
    rebuildBrushBsp(brush);
    ASSERT_FALSE(brushModel->nodes.empty());
    // Taken once the rotation, pivot and scale are set, so that it carries points with the same
    // placement the traces are to meet.
    const BrushFrame frame = brushFrame(*brush);
    const double lo[3] = {-64, -32, -16};
    const double hi[3] = {64, 32, 16};

    std::mt19937 random(8502);
    std::uniform_real_distribution<double> unit(0, 1);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        Segment world{};
        Vector target;
        for (int k = 0; k < 3; ++k)
            world.start[k] = (unit(random) * 2 - 1) * 1500;
        // The target is picked inside the box in model space, then carried to the world, so the
        // line through it is sure to cross the turned box if it runs far enough.
        target = frame.toWorld({static_cast<float>(lo[0] + unit(random) * 128), static_cast<float>(lo[1] + unit(random) * 64),
                                static_cast<float>(lo[2] + unit(random) * 32)});
        // The fraction at which the segment passes the target, from 0.3 to 1.3. At 0.5 the end
        // lies twice as far away as the target; at 1.25 the segment stops at four fifths of the
        // way and may miss the box.
        const double through = 0.3 + unit(random);
        world.end[0] = world.start[0] + (target.x - world.start[0]) / through;
        world.end[1] = world.start[1] + (target.y - world.start[1]) / through;
        world.end[2] = world.start[2] + (target.z - world.start[2]) / through;
        // The frame is affine: the fractions along the segment are the same in model space.
        const Vector a = frame.toModel(toVector(world.start));
        const Vector b = frame.toModel(toVector(world.end));
        const Segment local{{a.x, a.y, a.z}, {b.x, b.y, b.z}};
        const double entry = entryTime(local, lo, hi);

        ModelHit hit;
        const bool found = modelTrace(*brushModel, &frame, toVector(world.start), toVector(world.end), {}, 0, hit);
        // entryTime gives either a fraction from 0 to 1 or infinity, so this branch takes just the
        // misses.
        if (entry > 1) {
            EXPECT_FALSE(found) << i;
            continue;
        }
        ++hits;
        ASSERT_TRUE(found) << i;
        // The half unit is divided by the world length, since the model space one is changed by
        // the scale. The floor at 0 covers starts inside the box or within half a unit of it.
        EXPECT_NEAR(hit.time, std::max(entry - 0.5 / length(world), 0.0), 1e-5) << i;

        // A unit before and after the entry point: outside, then (unless the line only grazes a corner)
        // inside the brush.
        const double before = entry - 1 / length(world);
        const double after = entry + 1 / length(world);
        // The margin of 0.01 model units leaves out points so near a face that rounding could put
        // them on either side.
        auto insideLocally = [&](double t) {
            for (int k = 0; k < 3; ++k) {
                const double p = local.start[k] + (local.end[k] - local.start[k]) * t;
                if (p < lo[k] + 0.01 || p > hi[k] - 0.01)
                    return false;
            }
            return true;
        };
        auto at = [&](double t) {
            return Vector{static_cast<float>(world.start[0] + (world.end[0] - world.start[0]) * t),
                          static_cast<float>(world.start[1] + (world.end[1] - world.start[1]) * t),
                          static_cast<float>(world.start[2] + (world.end[2] - world.start[2]) * t)};
        };
        if (before > 0) {
            EXPECT_FALSE(brushPointCheck(*brush, at(before), {})) << i;
        }
        if (insideLocally(after)) {
            EXPECT_TRUE(brushPointCheck(*brush, at(after), {})) << i;
        }
    }
    // Guards against a run in which nearly all rays miss and the hit checks hardly execute. About
    // 70 percent of the segments reach their target, so some 140 hits or more are to be expected.
    EXPECT_GT(hits, 100);
}

} // namespace
} // namespace hv
