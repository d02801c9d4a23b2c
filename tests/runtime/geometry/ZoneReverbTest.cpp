/*
 * Pins down the reverb echoes that a level's geometry produces, both step by step and end to end.
 * A ray's distance to the wall becomes a time, mergeEchoes joins echoes until six are left, and
 * echoBytes turns those into delay and gain bytes. The end-to-end test swaps in a fixed random
 * source, which is shared state, so the fixture resets it after each test.
 */
#include "GeometryFixtures.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/ZoneReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A generator whose draws make the coordinates (1, 0, 0): 2^31 − 1 becomes 1 in float, 2^30 becomes 0.
uint32_t drawsAlongX() {
    // The counter outlives each call, so the 1 falls on x only while draws are taken in whole
    // groups of three.
    static int k = 0;
    return k++ % 3 == 0 ? 0x7FFFFFFFu : 0x40000000u;
}

// Every draw gives (−1, −1, −1), outside the unit ball: the probing gives up rather than drawing forever.
uint32_t drawsOutside() { return 0; }

BspModel smallRoom() {
    BuildContext build;
    BspModel level;
    std::vector<Poly> faces = test::boxFaces({0, 0, 0}, {64, 64, 64});
    csgBrushPolys(build, test::boxBrush(faces), level, 0, CsgSubtract, false, {});
    return level;
}

class ZoneReverb : public ::testing::Test {
protected:
    void TearDown() override { setReverbRandom(nullptr); }
};

TEST_F(ZoneReverb, ProbeDistanceEndsHalfAUnitBeforeTheWall) {
    BuildContext build;
    const BspModel level = smallRoom();
    EXPECT_FLOAT_EQ(probeDistance(level, {16, 32, 32}, {1, 0, 0}), 47.5f);
    EXPECT_FLOAT_EQ(probeDistance(level, {16, 32, 32}, {-1, 0, 0}), 15.5f);
    // The wall is 0.25 away, so taking off half a unit would give −0.25; the distance stops at 0
    // instead.
    EXPECT_EQ(probeDistance(level, {0.25f, 32, 32}, {-1, 0, 0}), 0.0f);
    BspModel open; // empty space everywhere: the ray escapes
    open.rootOutside = 1;
    // The ray runs along y from the origin and never meets this box, which is there to give the
    // model nodes.
    std::vector<Poly> faces = test::boxFaces({4000, 0, 0}, {4064, 64, 64});
    csgBrushPolys(build, test::boxBrush(faces), open, 0, CsgAdd, false, {});
    ASSERT_FALSE(open.nodes.empty());
    EXPECT_EQ(probeDistance(open, {0, 0, 0}, {0, 1, 0}), 16384.0f);
}

// 256 equal echoes: every merge joins the first pair, so the first echo takes 251 rays and five keep one.
TEST_F(ZoneReverb, EqualProbesMergeIntoTheFirstEcho) {
    const BspModel level = smallRoom();
    setReverbRandom(drawsAlongX);
    const ReverbEchoes echoes = zoneReverb(level, {16, 32, 32}, 255);
    // 47.5 / 255 s × 1000 = 186.27.
    const std::array<uint8_t, 6> delays{186, 186, 186, 186, 186, 186};
    // A gain is the weight less one: 251 rays give 250 and a single ray gives 0.
    const std::array<uint8_t, 6> gains{250, 0, 0, 0, 0, 0};
    EXPECT_EQ(echoes.delay, delays);
    EXPECT_EQ(echoes.gain, gains);

    // A speed of sound of 0 makes every time infinite: the merge still ends, the delays clamp to 255.
    const ReverbEchoes still = zoneReverb(level, {16, 32, 32}, 0);
    EXPECT_EQ(still.delay, (std::array<uint8_t, 6>{255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(still.gain, gains);

    setReverbRandom(drawsOutside);
    const ReverbEchoes none = zoneReverb(level, {16, 32, 32}, 255);
    EXPECT_EQ(none.delay, (std::array<uint8_t, 6>{}));
}

// In the first case 5 with weight 1 and 5.5 with weight 3 join at (5 + 16.5) / 4 = 5.375, weight
// 4. Among infinite times inf − inf is NaN, so the two leading infinities rank behind the pair of
// inf and 2e7, and the second echo ends with weight 2. With nothing but NaN the first pair still
// joins, because the list has to shrink to six.
TEST_F(ZoneReverb, MergeTakesTheCheapestPairAndRanksNaNLast) {
    struct Case {
        const char* what;
        std::vector<Echo> in;
        std::vector<Echo> out;
    };
    const Case cases[] = {
        {"cheapest pair below the start", {{1, 1}, {5, 1}, {5.5f, 3}, {9, 1}, {20, 1}, {40, 1}, {80, 1}},
         {{1, 1}, {5.375f, 4}, {9, 1}, {20, 1}, {40, 1}, {80, 1}}},
        {"no pair below 1e13", {{nan, 1}, {0, 1}, {1e7f, 1}, {3e7f, 1}, {6e7f, 1}, {1e8f, 1}, {1.5e8f, 1}},
         {{nan, 1}, {5e6f, 2}, {3e7f, 1}, {6e7f, 1}, {1e8f, 1}, {1.5e8f, 1}}},
        {"infinite times", {{inf, 1}, {inf, 1}, {2e7f, 1}, {inf, 1}, {inf, 1}, {inf, 1}, {inf, 1}},
         {{inf, 1}, {inf, 2}, {inf, 1}, {inf, 1}, {inf, 1}, {inf, 1}}},
        {"all NaN", {{nan, 1}, {nan, 1}, {nan, 1}, {nan, 1}, {nan, 1}, {nan, 1}, {nan, 1}},
         {{nan, 2}, {nan, 1}, {nan, 1}, {nan, 1}, {nan, 1}, {nan, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<Echo> echoes = c.in;
        mergeEchoes(echoes, 6);
        ASSERT_EQ(echoes.size(), c.out.size()) << c.what;
        for (size_t i = 0; i < echoes.size(); ++i) {
            // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct result.
            if (std::isnan(c.out[i].time))
                EXPECT_TRUE(std::isnan(echoes[i].time)) << c.what << " " << i;
            else
                EXPECT_EQ(echoes[i].time, c.out[i].time) << c.what << " " << i;
            EXPECT_EQ(echoes[i].weight, c.out[i].weight) << c.what << " " << i;
        }
    }
}

TEST_F(ZoneReverb, BytesAreSortedByTimeClampedAndTruncated) {
    // The order by time is −1, 0.0505, 0.1999, 0.3, inf, NaN. In milliseconds 50.5 is cut to 50,
    // 300 clamps to 255, and both −1 and NaN give 0. Weight 0 gives gain 0 rather than −1, and 300
    // gives 255.
    const ReverbEchoes bytes =
        echoBytes({{nan, 1}, {inf, 300}, {0.1999f, 256}, {-1, 2}, {0.0505f, 129}, {0.3f, 0}});
    EXPECT_EQ(bytes.delay, (std::array<uint8_t, 6>{0, 50, 199, 255, 255, 0}));
    EXPECT_EQ(bytes.gain, (std::array<uint8_t, 6>{1, 128, 255, 0, 255, 0}));
}

} // namespace
} // namespace hv
