// The warp natives move the caller's location, velocity and rotation into a warp zone's frame and back.
#include "ActorNativesWorld.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "natives/ActorNatives.h"
#include "natives/frames/RotationFrames.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

namespace hv {
namespace {

using test::Bytecode;
using WarpNatives = test::ActorNativesWorld;

void expectNear(const Vector& got, const Vector& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST_F(WarpNatives, IntoTheFrameAndBackOut) {
    registerLevelNatives();
    UObject* zone = actorOf(test::scriptClass("Engine.WarpZoneInfo"), {100, 100, 100});
    // A quarter yaw turn about (50, 60, 70): a point p lands at (p.y − 60, 50 − p.x, p.z − 70).
    Coords f = frameWithRotation(Coords{}, Rotator{0, 16384, 0});
    f.origin = {50, 60, 70};
    // The stored frame is four vectors of three floats, 12 bytes each, in the order origin, x
    // axis, y axis, z axis.
    const uint64_t at = offsets::WarpZoneInfo::WarpCoords;
    setScriptValueAt(*zone, at, f.origin);
    setScriptValueAt(*zone, at + 12, f.xAxis);
    setScriptValueAt(*zone, at + 24, f.yAxis);
    setScriptValueAt(*zone, at + 36, f.zAxis);
    setScriptValueAt(*zone, offsets::Actor::Velocity, Vector{10, 0, 0});
    // The operands are the zone's own variables, which the native changes in place; the same three
    // therefore serve for the way in and the way back.
    const Bytecode operands = var("Location").append(var("Velocity")).append(var("Rotation")).end();

    callNative(zone, 315, operands);
    // By the rule above, (100, 100, 100) lands at (100 − 60, 50 − 100, 100 − 70).
    expectNear(scriptValueAt<Vector>(*zone, offsets::Actor::Location), {40, -50, 30}, 1e-3f, "location in");
    // Velocity is a direction, so it is turned but the origin is not subtracted: (10, 0, 0)
    // becomes (0, −10, 0).
    expectNear(scriptValueAt<Vector>(*zone, offsets::Actor::Velocity), {0, -10, 0}, 1e-5f, "velocity in");
    EXPECT_NEAR(scriptValueAt<Rotator>(*zone, offsets::Actor::Rotation).yaw, -16384, 8) << "the turn undone";

    // The way back starts from the results of the way in, so its checks also depend on the first
    // call.
    callNative(zone, 314, operands);
    expectNear(scriptValueAt<Vector>(*zone, offsets::Actor::Location), {100, 100, 100}, 1e-3f,
               "location back");
    expectNear(scriptValueAt<Vector>(*zone, offsets::Actor::Velocity), {10, 0, 0}, 1e-5f, "velocity back");
    const Rotator back = scriptValueAt<Rotator>(*zone, offsets::Actor::Rotation);
    // Angles allow 8 units out of 65536, to leave room for rounding on the way through the axes.
    EXPECT_NEAR(back.yaw, 0, 8);
    EXPECT_NEAR(back.pitch, 0, 8);
    EXPECT_NEAR(back.roll, 0, 8);
}

} // namespace
} // namespace hv
