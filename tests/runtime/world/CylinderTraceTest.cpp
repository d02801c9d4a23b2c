// The upright cylinder test of the actor traces against its closed form.
#include "world/collision/CylinderTrace.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(CylinderTrace, MeetsTheClosedForm) {
    // The cylinder of radius 30 and half height 50 about the origin.
    struct Case {
        const char* what;
        Vector start, end;
        bool hit;
        // The geometric entry less a back-off of 0.001. From x = -100 to 100 the side at -30 is
        // met at 70 / 200 = 0.35, so 0.349 is expected. A hit from a start inside is at 0, with no
        // back-off.
        float fraction;
        Vector normal;
    };
    // The sideways top entry falls from z = 100 to 0 and meets the top at 50 / 100 = 0.5, when x
    // is 0. From inside, only a move toward the axis is stopped: 20 * -40 is negative, while 20 *
    // 40 is not.
    const Case cases[] = {
        {"side entry at x = -30", {-100, 0, 0}, {100, 0, 0}, true, 0.35f - 0.001f, {-1, 0, 0}},
        {"oblique side entry", {-100, -100, 0}, {100, 100, 0}, true,
         0.5f - 30.0f / (200.0f * 1.41421356f) - 0.001f, {-0.70710678f, -0.70710678f, 0}},
        {"top entry, straight down", {0, 0, 100}, {0, 0, -100}, true, 0.25f - 0.001f, {0, 0, 1}},
        {"top entry while moving sideways", {-20, 0, 100}, {20, 0, 0}, true, 0.5f - 0.001f, {0, 0, 1}},
        {"bottom entry, straight up", {5, 0, -100}, {5, 0, 100}, true, 0.25f - 0.001f, {0, 0, -1}},
        {"beside it in y", {-100, 40, 0}, {100, 40, 0}, false, 0, {}},
        {"past it on the diagonal (35.4 from the axis)", {-100, -50, 0}, {50, 100, 0}, false, 0, {}},
        {"over the top", {-100, 0, 60}, {100, 0, 60}, false, 0, {}},
        {"stops short", {-100, 0, 0}, {-40, 0, 0}, false, 0, {}},
        {"inside, toward the axis", {20, 0, 0}, {-20, 0, 0}, true, 0, {1, 0, 0}},
        {"inside, away from the axis", {20, 0, 0}, {60, 0, 0}, false, 0, {}},
        {"inside, along a tangent (d·D = 0)", {20, 0, 0}, {20, 10, 0}, false, 0, {}},
        {"vertical outside the circle", {25, 25, 100}, {25, 25, -100}, false, 0, {}},
        {"vertical inside, from below", {10, 10, -80}, {10, 10, 0}, true, 0.375f - 0.001f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // Starting values that no expected hit has, so an output left unwritten fails the checks
        // below.
        float fraction = -1;
        Vector normal{9, 9, 9};
        ASSERT_EQ(cylinderTrace(c.start, c.end, {}, 30, 50, fraction, normal), c.hit) << c.what;
        if (!c.hit)
            continue;
        EXPECT_NEAR(fraction, c.fraction, 1e-5) << c.what;
        EXPECT_NEAR(normal.x, c.normal.x, 1e-5) << c.what;
        EXPECT_NEAR(normal.y, c.normal.y, 1e-5) << c.what;
        EXPECT_NEAR(normal.z, c.normal.z, 1e-5) << c.what;
    }
}

// The line passes the top at 50 / 200 = 0.25 on its way out. The table's vertical move from below
// differs in starting at z = -80, under the bottom at -50, which makes it an entry.
TEST(CylinderTrace, AStartInsideAVerticalMoveIsNotAnEntry) {
    // Inside and moving only up: d·D is 0, so nothing stops it, even though the top is crossed.
    float fraction = 0;
    Vector normal;
    EXPECT_FALSE(cylinderTrace({0.5f, 0, 0}, {0.5f, 0, 200}, {}, 30, 50, fraction, normal));
}

} // namespace
} // namespace hv
