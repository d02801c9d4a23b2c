#include "GeometryFixtures.h"

#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/LightRay.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

// One wall at x = 0 facing +x, open space in front of it and solid behind.
BspModel wall(uint8_t nodeFlags) {
    BuildContext build;
    BspModel model;
    std::vector<Poly> polys{test::axisQuad(0, 0, 1, {0, -100, -100}, {0, 100, 100})};
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    model.rootOutside = 1;
    model.nodes[0].nodeFlags = nodeFlags;
    return model;
}

bool traced(const BspModel& model, uint8_t flags, Vector from, Vector to) {
    LightRayContext ray;
    return lightRayClear(ray, model, 0, true, flags, from, to);
}

TEST(LightRay, WalksFromTheSampleEnd) {
    struct Case {
        uint8_t nodeFlags;
        uint8_t rayFlags;
        Vector light;
        Vector sample;
        bool clear;
    };
    const Vector open{5, 0, 0}, solid{-5, 0, 0};
    const std::vector<Case> cases{
        {0x00, 0x04, open, {5, 3, 0}, true},
        {0x00, 0x04, open, solid, false},
        // A sample in solid space is tolerated until the ray reaches open space...
        {0x00, 0x14, open, solid, true},
        // ...and solid space after open space blocks.
        {0x00, 0x14, solid, open, false},
        // Nodes the ray flags name, and not-solid and new nodes, never block.
        {0x04, 0x04, open, solid, true},
        {0x01, 0x00, open, solid, true},
        {0x20, 0x00, open, solid, true},
        {0x02, 0x04, open, solid, false},
        // The ray flag 0x10 is not a transparency bit: a node carrying 0x10 still blocks.
        {0x10, 0x14, solid, open, false},
        // A segment within 0.001 of the plane lies in front of it.
        {0x00, 0x04, {-0.0009f, -5, 0}, {-0.0009f, 5, 0}, true},
        {0x00, 0x04, {-0.002f, -5, 0}, {-0.002f, 5, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.nodeFlags} << " " << int{c.rayFlags} << " from " << c.light.x
                                        << " to " << c.sample.x);
        EXPECT_EQ(traced(wall(c.nodeFlags), c.rayFlags, c.light, c.sample), c.clear);
    }
}

TEST(LightRay, OpenSpaceFlagIsSharedAcrossTheRay) {
    const BspModel model = wall(0);
    LightRayContext ray;
    EXPECT_TRUE(lightRayClear(ray, model, 0, true, 0x14, {5, 0, 0}, {-5, 0, 0}));
    EXPECT_TRUE(ray.reachedOpenSpace);
    // Left set by an earlier ray, the flag makes the tolerated start block: callers clear it first.
    EXPECT_FALSE(lightRayClear(ray, model, 0, true, 0x14, {5, 0, 0}, {-5, 0, 0}));
    // Another context is untouched by this one's state.
    LightRayContext other;
    EXPECT_TRUE(lightRayClear(other, model, 0, true, 0x14, {5, 0, 0}, {-5, 0, 0}));
}

// Two rooms side by side, x in [0, 10] and [20, 30], with solid between and around them.
TEST(LightRay, SolidBetweenTwoOpenLeavesBlocks) {
    BuildContext build;
    std::vector<Poly> polys = test::boxFaces({0, 0, 0}, {10, 10, 10}, true);
    const std::vector<Poly> second = test::boxFaces({20, 0, 0}, {30, 10, 10}, true);
    polys.insert(polys.end(), second.begin(), second.end());
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    model.rootOutside = 0;
    auto clear = [&](uint8_t flags, Vector from, Vector to) {
        LightRayContext ray;
        return lightRayClear(ray, model, 0, false, flags, from, to);
    };
    EXPECT_TRUE(clear(0x04, {2, 5, 5}, {8, 2, 2}));
    EXPECT_FALSE(clear(0x04, {2, 5, 5}, {25, 5, 5}));
    EXPECT_FALSE(clear(0x14, {2, 5, 5}, {25, 5, 5}));
    // A sample just inside the wall sees a light in its own room only with the tolerance.
    EXPECT_FALSE(clear(0x04, {5, 5, 5}, {10.5f, 5, 5}));
    EXPECT_TRUE(clear(0x14, {5, 5, 5}, {10.5f, 5, 5}));
}

} // namespace
} // namespace hv
