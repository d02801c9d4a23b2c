// The random aim: the offset worked out by hand in single precision from a given draw, and the aim's own
// generator, whose first outputs for seed 4242 are those of the reference Mersenne Twister.
#include "runtime/world/AnimationFixture.h"

#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "natives/frames/AimScatter.h"
#include "natives/frames/FrameHandlers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace hv {
namespace {

// Checks scatterAimAxis row by row for a single axis, then randomAimRotator and the native, which
// both draw from one shared generator. That generator's state outlasts a test, so a test expecting
// known values calls resetAimRandom first. The draws listed here are the first three outputs after
// a reset, which ties the hand-worked rows to the sequence tests: −11472 and 10110 turn up in
// both.
constexpr uint32_t firstDraws[] = {1395647406u, 3472777710u, 4039049869u};

struct AxisCase {
    int32_t base;
    float accuracy;
    uint32_t draw;
    bool pitch;
    int32_t expected;
    const char* why;
};

TEST(AimScatter, OffsetsFollowTheDrawAndTheAccuracy) {
    // The rows fit s = 2r − 1 and m = (1 + accuracy) / 2, where sizes of s up to m shrink onto 0
    // to 1 − m and larger ones stretch up to 1. At accuracy 0.25, 0.350 · 0.375 / 0.625 = 0.210,
    // and 32768 times that gives −6883. At 0.5, 0.881 becomes 0.25 + 0.131 · 3 = 0.642, and 32767
    // times that plus 1000 gives 22052.
    const AxisCase cases[] = {
        {0, 0.0f, firstDraws[0], false, -11472, "r 0.325: s −0.350, uniform at accuracy 0"},
        {0, 0.0f, firstDraws[1], true, 10110, "pitch takes the 16383 half range"},
        {1000, 0.5f, firstDraws[2], false, 22052, "m 0.75 below c: the spread part, plus the base"},
        {0, 0.25f, firstDraws[0], false, -6883, "m 0.625 above c: the kept part"},
        {0, -3.0f, firstDraws[0], false, -11472, "a negative accuracy acts as 0"},
        {0, 0.5f, 0u, false, -32768, "the bottom of the negative side"},
        {0, 0.5f, 0xFFFFFFFFu, false, 32766, "a draw that rounds to 1.0 counts as the top"},
        {0, 0.5f, 0x80000000u, false, 0, "r one half: no offset"},
        {77, 1.5f, firstDraws[0], false, 77, "accuracy above 1 keeps the base"},
        {77, 1.0f, firstDraws[0], true, 77, "accuracy 1 keeps the base"},
        {77, std::nanf(""), firstDraws[0], false, 77, "a NaN accuracy keeps the base"},
        {INT_MAX, 0.5f, 0xFFFFFFFFu, false, INT_MIN + 32765, "the sum wraps to 32 bits"},
    };
    for (const AxisCase& c : cases) {
        EXPECT_EQ(scatterAimAxis(c.base, c.accuracy, c.draw, c.pitch ? pitchAimRange : yawAimRange),
                  c.expected)
            << c.why;
    }
}

TEST(AimScatter, EveryCallTakesTwoDrawsYawFirst) {
    resetAimRandom();
    const Rotator first = randomAimRotator(0, 0.0f, 0, 0.0f);
    EXPECT_EQ(first.yaw, -11472);
    EXPECT_EQ(first.pitch, 10110);
    EXPECT_EQ(first.roll, 0);
    const Rotator kept = randomAimRotator(5, 2.0f, 6, 2.0f);
    EXPECT_EQ(kept.yaw, 5);
    EXPECT_EQ(kept.pitch, 6);
    // The fifth and sixth outputs, 3925634230 and 1944778402, follow the two that the kept base consumed.
    const Rotator third = randomAimRotator(1000, 0.5f, 0, 0.0f);
    // Draw five has s 0.828, above m 0.75, so 0.25 + 0.078 · 3 = 0.484 of 32767 is added to the
    // base 1000.
    EXPECT_EQ(third.yaw, 16860);
    EXPECT_EQ(third.pitch, -1546);

    resetAimRandom();
    const Rotator again = randomAimRotator(0, 0.0f, 0, 0.0f);
    EXPECT_EQ(again.yaw, first.yaw) << "the reset seeds the sequence afresh";
    EXPECT_EQ(again.pitch, first.pitch);
}

using AimNative = test::AnimationFixture;

TEST_F(AimNative, ReadsItsFourParametersAndReturnsTheRotator) {
    resetAimRandom();
    UObject* a = makeActor();
    UFunction* scratch = a->objectClass->findFunction(Name("Scratch"));
    ASSERT_NE(scratch, nullptr);
    scratch->code =
        test::Bytecode().intConst(100).floatConst(0.0f).intConst(-50).floatConst(0.0f).end().bytes();
    Frame frame;
    frame.object = a;
    frame.node = scratch;
    // The frame points into the vector's storage, so the code must be assigned before this line
    // and stay unchanged while the native runs.
    frame.code = scratch->code.data();
    // Nonzero start values show that all three fields get written, roll included.
    Rotator aim{1, 2, 3};
    natives::nativeRandomAimRotator(a, frame, &aim);
    EXPECT_EQ(frame.peekToken(), -1) << "the parameters are read to their end";
    EXPECT_EQ(aim.yaw, 100 - 11472);
    EXPECT_EQ(aim.pitch, -50 + 10110);
    EXPECT_EQ(aim.roll, 0);
}

} // namespace
} // namespace hv
