#include "runtime/geometry/GeometryFixtures.h"
#include "runtime/world/BrushActors.h"

#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/LightingStats.h"
#include "geometry/PolyFlags.h"
#include "geometry/SurfaceFrame.h"
#include "package/resources/ResourceFactories.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/lighting/ShadowBitmaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::setProperty;

class ShadowBitmaps : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineResources();
        test::buildScriptClasses({"Engine"});
        ClassOffsetResolver resolver;
        bindEngineOffsets(resolver);
    }

    UObject* light(Vector location, uint8_t radius) {
        UObject* actor = test::makeScriptObject("Engine.Light", "Light" + std::to_string(++lights_));
        setProperty(actor, offsets::Actor::Location, location);
        setProperty(actor, offsets::Actor::LightRadius, radius);
        return actor;
    }

    // A surface in the plane z = 0 facing up, its texture axes along x and y.
    const SurfaceFrame floor{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};

private:
    int lights_ = 0;
};

LightMapIndex grid(int32_t samplesU, int32_t samplesV, float spacing, float pan) {
    LightMapIndex record;
    record.pan = {pan, pan, 0};
    record.samplesU = samplesU;
    record.samplesV = samplesV;
    record.spacingU = spacing;
    record.spacingV = spacing;
    return record;
}

// Ten samples a row, one unit apart along x, at z = 4: the second byte holds samples 8 and 9 and six
// padding bits that repeat the last sample in range. Without nodes every sample in range is lit.
TEST_F(ShadowBitmaps, RowsArePaddedWithTheLastSampleInRange) {
    BspModel rays;
    BspModel store;
    store.lightBits = {0xAA, 0xAA, 0xAA};
    store.lights = {nullptr};
    LightMapIndex record = grid(10, 1, 1.0f, 0.0f);
    UObject* reachesZeroToEight = light({-16.5f, 0, 4}, 0); // radius 25
    UObject* reachesNothing = light({1000, 0, 4}, 0);
    UObject* reachesOnlyNine = light({33.5f, 0, 4}, 0);
    LightingStats stats;
    buildShadowBitmaps(rays, store, record, 0, {reachesZeroToEight, reachesNothing, reachesOnlyNine}, stats,
                       floor);
    EXPECT_EQ(record.bitsOffset, 3);
    EXPECT_EQ(record.firstLight, 1);
    EXPECT_EQ(store.lightBits, (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xFF, 0xFD, 0x00, 0xFE}));
    EXPECT_EQ(store.lights, (std::vector<UObject*>{nullptr, reachesZeroToEight, reachesOnlyNine, nullptr}));
    EXPECT_EQ(stats.bitmaps, 2u);

    // Lights that light nothing still end the surface's run with its null entry.
    LightMapIndex dark = grid(10, 1, 1.0f, 0.0f);
    buildShadowBitmaps(rays, store, dark, 0, {reachesNothing}, stats, floor);
    EXPECT_EQ(dark.bitsOffset, 7);
    EXPECT_EQ(dark.firstLight, 4);
    EXPECT_EQ(store.lights.size(), 5u);
    EXPECT_EQ(store.lights.back(), nullptr);
    EXPECT_EQ(stats.bitmaps, 2u);
}

// Bright corners pull the end samples 0.125 inside the extent and tolerate samples in solid space.
TEST_F(ShadowBitmaps, BrightCornersInsetTheSamplesAndTolerateSolid) {
    BuildContext build;
    // Samples at x = −0.125 and 10.125 (inset: 0.125 and 9.875), rows at y = −0.125 and 10.125.
    const LightMapIndex layout = grid(2, 2, 10.25f, -0.125f);
    BspModel open;
    // Solid where x < 0.5.
    BspModel wall;
    std::vector<Poly> polys{test::axisQuad(0, 0.5f, 1, {0, -100, -100}, {0, 100, 100})};
    buildBsp(build, wall, &polys, Lame, 0, Fresh);
    wall.rootOutside = 1;

    struct Case {
        const BspModel* rays;
        uint32_t flags;
        Vector light;
        uint8_t radius;
        std::vector<uint8_t> bits; // empty: no bitmap
    };
    const std::vector<Case> cases{
        // 24.775 from the first sample, 25.025 from its inset place.
        {&open, 0, {-24.9f, 0, 4}, 0, {0xFD, 0x00}},
        {&open, PolyFlags::BrightCorners, {-24.9f, 0, 4}, 0, {}},
        {&open, 0, {34.9f, 0, 4}, 0, {0xFE, 0x00}},
        {&open, PolyFlags::BrightCorners, {34.9f, 0, 4}, 0, {}},
        // Behind the wall the first column is dark; inset it is still in solid but tolerated.
        {&wall, 0, {5, 5, 50}, 9, {0xFE, 0xFE}},
        {&wall, PolyFlags::BrightCorners, {5, 5, 50}, 9, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " light at " << c.light.x);
        BspModel store;
        LightMapIndex record = layout;
        LightingStats stats;
        buildShadowBitmaps(*c.rays, store, record, c.flags, {light(c.light, c.radius)}, stats, floor);
        EXPECT_EQ(store.lightBits, c.bits);
        EXPECT_EQ(store.lights.size(), c.bits.empty() ? 1u : 2u);
        EXPECT_EQ(record.spacingU, 10.25f); // the record keeps its own spacing
    }
}

} // namespace
} // namespace hv
