#include "geometry/LightmapGrid.h"
#include "geometry/BspRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace hv {
namespace {

TEST(LightmapGrid, LaysOutEachAxisFromItsOwnTexelSize) {
    struct Case {
        uint32_t flags;
        float minU, minV, maxU, maxV;
        int32_t samplesU, samplesV;
        float spacingU, spacingV;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        // floor(99.75 / 32) + 1 and floor(39.75 / 32) + 1.
        {0, 0, 0, 100, 40, 4, 2, static_cast<float>(100.25 / 3), 40.25f},
        // 9999.75 / 32 gives 312 steps: U doubles to 64 (156 steps), V keeps 32.
        {0, 0, 0, 10000, 100, 157, 4, static_cast<float>(10000.25 / 156), static_cast<float>(100.25 / 3)},
        // Degenerate: no extent, and the untouched search bounds of a surface without vertices.
        {0, 5, 5, 5, 5, 2, 2, 0.25f, 0.25f},
        {0, 1e7f, 1e7f, -1e7f, -1e7f, 2, 2, static_cast<float>(-2e7 + 0.25), static_cast<float>(-2e7 + 0.25)},
        // Texel sizes 16, 64 and 128 over an extent of 1000.
        {0x800000, 0, 0, 1000, 1000, 63, 63, static_cast<float>(1000.25 / 62),
         static_cast<float>(1000.25 / 62)},
        {0x8000, 0, 0, 1000, 1000, 16, 16, static_cast<float>(1000.25 / 15),
         static_cast<float>(1000.25 / 15)},
        {0x808000, 0, 0, 1000, 1000, 8, 8, static_cast<float>(1000.25 / 7), static_cast<float>(1000.25 / 7)},
        // An extent that never fits stops at the largest grid; one that is not a number keeps two samples.
        {0, -inf, nan, inf, 0, 256, 2, inf, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.maxU << " x " << c.maxV);
        LightMapIndex record;
        record.bitsOffset = 99;
        record.firstLight = 7;
        lightmapGrid(record, c.flags, c.minU, c.minV, c.maxU, c.maxV);
        EXPECT_EQ(record.samplesU, c.samplesU);
        EXPECT_EQ(record.samplesV, c.samplesV);
        if (std::isnan(c.spacingV))
            EXPECT_TRUE(std::isnan(record.spacingV));
        else
            EXPECT_EQ(record.spacingV, c.spacingV);
        EXPECT_EQ(record.spacingU, c.spacingU);
        if (std::isfinite(c.minU) && !std::isnan(c.minV)) {
            EXPECT_EQ(record.pan.x, c.minU - 0.125f);
            EXPECT_EQ(record.pan.y, c.minV - 0.125f);
        }
        EXPECT_EQ(record.pan.z, 0.0f);
        EXPECT_EQ(record.bitsOffset, 0);
        EXPECT_EQ(record.firstLight, 7);
    }
}

} // namespace
} // namespace hv
