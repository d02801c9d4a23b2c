// The command lines of the surface panel's buttons and flag boxes.
#include "editor/surfaces/SurfacePanel.h"

#include <gtest/gtest.h>

#include <limits>

namespace hv::editor {
namespace {

TEST(SurfacePanel, PanAndFlagLines) {
    EXPECT_EQ(surfacePanLine(16, 0), "surfpan 16 0");
    EXPECT_EQ(surfacePanLine(-3, 70000), "surfpan -3 70000");
    EXPECT_EQ(surfaceFlagsLine(0, 0x2), "surfflags 0x0 0x2");
    EXPECT_EQ(surfaceFlagsLine(0x4000000, 0), "surfflags 0x4000000 0x0");
    EXPECT_EQ(surfaceFlagsLine(0x8000000, 0), "surfflags 0x8000000 0x0");
    EXPECT_EQ(surfaceFlagsLine(0xabc, 0), "surfflags 0xabc 0x0");
}

TEST(SurfacePanel, ScaleSendsReciprocals) {
    EXPECT_EQ(surfaceScaleLine(1, 1), "surfscale 1.000000 0 0 1.000000");
    EXPECT_EQ(surfaceScaleLine(2, 4), "surfscale 0.500000 0 0 0.250000");
    EXPECT_EQ(surfaceScaleLine(-0.5f, 3), "surfscale -2.000000 0 0 0.333333");
}

// A reciprocal that is infinite, not a number or zero would leave a zero texture axis behind.
TEST(SurfacePanel, ScaleSendsNothingThatWouldZeroAnAxis) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float u, v;
    } cases[] = {{0, 1},      {1, 0},        {-0.0f, 1},     {1e-40f, 1},
                 {1, 1e-40f}, {infinity, 1}, {1, -infinity}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases)
        EXPECT_FALSE(surfaceScaleLine(c.u, c.v)) << c.u << " " << c.v;
    // Large but finite scales still go through.
    EXPECT_EQ(surfaceScaleLine(1e6f, 1), "surfscale 0.000001 0 0 1.000000");
}

} // namespace
} // namespace hv::editor
