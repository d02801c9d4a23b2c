// The script body of Pawn's RandomBiasedRotation in the game-data tree, called as native 709 calls it:
// yaws spread about the central yaw by the difference of two random fractions, so that three in four
// fall within half the spread, where an even spread would put only half.
#include "BuildPaths.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/Vector.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"
#include "vm/calls/ScriptCall.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace hv {
namespace {

Rotator biasedRotation(UObject* pawn, int32_t yaw, float yawSpread, int32_t pitch, float pitchSpread) {
    vm::ScriptCall call;
    call.prepareEvent(pawn, Name("RandomBiasedRotation"));
    EXPECT_TRUE(call.isValid());
    call.pushInt(yaw).pushFloat(yawSpread).pushInt(pitch).pushFloat(pitchSpread);
    call.invoke();
    Rotator result{};
    if (const void* at = call.returnValue())
        std::memcpy(&result, at, sizeof result);
    return result;
}

TEST(PawnEvents, RandomBiasedRotationFavoursTheCentralYaw) {
    test::FakeHome home;
    {
        test::StderrCapture quiet;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
    }
    UObject* pawn = newObject(findClass("Engine.Pawn"), findOrCreatePackage(Name("PawnTest")), Name("P"), 0);
    ASSERT_NE(pawn, nullptr);
    const UFunction* event = pawn->objectClass->findFunction(Name("RandomBiasedRotation"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->parameters.size(), 4u);

    // A quarter of a half turn about a yaw of a quarter turn: every yaw within 8192 of 16384.
    constexpr int samples = 2000;
    int near = 0;
    double sum = 0;
    for (int i = 0; i < samples; ++i) {
        const Rotator r = biasedRotation(pawn, 16384, 0.25f, 1000, 0.0f);
        ASSERT_GE(r.yaw, 16384 - 8192);
        ASSERT_LE(r.yaw, 16384 + 8192);
        ASSERT_EQ(r.pitch, 1000); // no spread: the central pitch itself
        ASSERT_EQ(r.roll, 0);
        near += std::abs(r.yaw - 16384) < 4096;
        sum += r.yaw;
    }
    EXPECT_GT(near, samples * 70 / 100);
    EXPECT_LT(near, samples * 80 / 100);
    EXPECT_NEAR(sum / samples, 16384.0, 300.0);

    // About yaw 0 the yaws wrap into a turn: below 8192 or from 65536 - 8192 on.
    for (int i = 0; i < 200; ++i) {
        const Rotator r = biasedRotation(pawn, 0, 0.25f, 0, 0.0f);
        ASSERT_TRUE((r.yaw >= 0 && r.yaw <= 8192) || (r.yaw >= 65536 - 8192 && r.yaw < 65536)) << r.yaw;
    }
}

} // namespace
} // namespace hv
