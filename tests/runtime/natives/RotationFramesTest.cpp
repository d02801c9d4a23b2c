// Rotation frames against analytic rotations: the angles are quantised to 4 units and truncated, so a
// round trip lands within a few units.
#include "natives/frames/RotationFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv {
namespace {

// The 1e-6 bound is absolute and checked per component, so it suits axis components of unit size;
// larger vectors have to be scaled down first.
void expectNear(const Vector& got, const Vector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

TEST(RotationFrames, QuarterTurnsTurnTheAxes) {
    const Coords yaw = frameWithRotation(Coords{}, Rotator{0, 16384, 0});
    expectNear(yaw.xAxis, {0, 1, 0}, "a quarter yaw turns forward towards +y");
    expectNear(yaw.yAxis, {-1, 0, 0}, "and right towards −x");
    // The near checks above would also accept an exact 0, so this separate comparison is what
    // holds the quantised cosine in place.
    EXPECT_NE(yaw.xAxis.x, 0.0f) << "the quantised cosine of a quarter turn is a tiny float, not 0";
    const Coords pitch = frameWithRotation(Coords{}, Rotator{16384, 0, 0});
    expectNear(pitch.xAxis, {0, 0, 1}, "a quarter pitch raises forward to +z");
    const Coords roll = frameWithRotation(Coords{}, Rotator{0, 0, 16384});
    expectNear(roll.yAxis, {0, 0, -1}, "a quarter roll turns right to −z: (0, cos, −sin)");
}

TEST(RotationFrames, TheInverseRotationIsTheTransposedFrame) {
    // All three angles are non-zero, so the order in which they are applied matters: negating the
    // angles without also reversing that order would give different axes.
    const Rotator r{3000, -12000, 7000};
    const Coords forward = frameWithRotation(Coords{}, r).transposed();
    const Coords inverse = frameWithInverseRotation(Coords{}, r);
    expectNear(inverse.xAxis, forward.xAxis, "X");
    expectNear(inverse.yAxis, forward.yAxis, "Y");
    expectNear(inverse.zAxis, forward.zAxis, "Z");

    Coords placed = frameWithRotation(Coords{}, r);
    placed.origin = {10, -20, 30};
    const Coords twice = placed.transposed().transposed();
    // Floats near 30 lie about 2e-6 apart, so the 1e-6 bound would ask for an exact match on the
    // raw origin. Scaled by 1e-2, it allows an error of 1e-4 in the original units.
    expectNear(twice.origin * 1e-2f, placed.origin * 1e-2f, "transposing twice gives the origin back");
    expectNear(twice.xAxis, placed.xAxis, "and the axes");
}

TEST(RotationFrames, FrameToRotatorReturnsTheRotationWithinAFewUnits) {
    EXPECT_EQ(frameToRotator(Coords{}).pitch, 0);
    EXPECT_EQ(frameToRotator(Coords{}).yaw, 0);
    EXPECT_EQ(frameToRotator(Coords{}).roll, 0);
    // Each pitch stays within a quarter turn (±16384) and each yaw and roll within a half turn
    // (±32768). Past those limits another triple describes the same frame, and comparing angle by
    // angle would fail although the rotation is right.
    const Rotator rotations[] = {
        {0, 16384, 0}, {3000, -12000, 7000}, {-9000, 30000, -20000}, {12000, 100, 2000}, {0, -32000, 16000},
    };
    for (const Rotator& r : rotations) {
        const Rotator back = frameToRotator(frameWithRotation(Coords{}, r));
        EXPECT_NEAR(back.pitch, r.pitch, 8) << r.pitch << " " << r.yaw << " " << r.roll;
        EXPECT_NEAR(back.yaw, r.yaw, 8) << r.pitch << " " << r.yaw << " " << r.roll;
        EXPECT_NEAR(back.roll, r.roll, 8) << r.pitch << " " << r.yaw << " " << r.roll;
    }
}

// Converting a NaN to an integer is undefined in C++, so the zeros expected here have to be a
// deliberate result. All nine axis components are NaN, which leaves no angle a usable input.
TEST(RotationFrames, AFrameThatIsNotANumberGivesNoRotation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Coords f;
    f.xAxis = {nan, nan, nan};
    f.yAxis = {nan, nan, nan};
    f.zAxis = {nan, nan, nan};
    const Rotator r = frameToRotator(f);
    EXPECT_EQ(r.pitch, 0);
    EXPECT_EQ(r.yaw, 0);
    EXPECT_EQ(r.roll, 0);
}

} // namespace
} // namespace hv
