// The native builders in the running editor: "brushbuild" builds them into the builder brush, and a
// refusal shows its reason and keeps the brush.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

// Each test starts the program on a new map and scripts it by frame: a build command in one frame,
// the expectations on its result in the next. The program evaluates the expectations itself, and
// the test reads the exit status and the final tally. Where a build is refused, a vertex of the
// last accepted brush is expected again, which shows that the refusal left it alone.
TEST(NativeBuilderProgram, TubeAndLinearStairBuildAndARefusalKeepsTheBrush) {
    hv::test::TempDir dir;
    // 512 × tan 22.5° = 212.08, the corner of a regular octagon with a side at x = 512. Frames
    // count from 0, so the checks in frame 6 need seven frames.
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec brushbuild Tube' --at '2:expect status built Tube' "
        "--at '2:expect vertex 512 212.08 -128' --at '3:exec brushbuild LinearStair' "
        "--at '4:expect status built LinearStair' --at '4:expect vertex -128 -128 -64' "
        "--at '5:exec brushbuild Tube sides=101' "
        "--at '6:expect status You must have less than 100 Sides for Solid Tube' "
        "--at '6:expect vertex -128 -128 -64' --frames 7 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    // The exact tally also catches an expectation that never ran.
    EXPECT_NE(outcome.out.find("expectations: 6 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

TEST(NativeBuilderProgram, SphereBuilds) {
    hv::test::TempDir dir;
    // The two vertices lie on different shells of the hollow sphere: the first is 496 from the
    // centre, the second √(443.4049² + 256²) = 512.
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec brushbuild Sphere IsHollow=1' --at '2:expect status built Sphere' "
        "--at '2:expect vertex 0 0 -496' --at '2:expect vertex 443.4049 0 -256' --frames 3 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

TEST(NativeBuilderProgram, CurvedStairBuildsAndRefusesANegativeAngle) {
    hv::test::TempDir dir;
    // The vertex from frame 2 is expected again after the negative angle is refused.
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec brushbuild CurvedStair AlignSide=0' --at '2:expect status built CurvedStair' "
        "--at '2:expect vertex 496 0 -16' --at '3:exec brushbuild CurvedStair CurveAngle=-90' "
        "--at '4:expect status All Values must be greater than 0.' --at '4:expect vertex 496 0 -16' "
        "--frames 5 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 4 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

TEST(NativeBuilderProgram, SpiralStairBuildsAndRefusesASlopedStepOnASteppedCeiling) {
    hv::test::TempDir dir;
    // The vertex lies at 45° on a radius of 240: 240 × cos 45° = 169.7056. The second command sets
    // only SurfaceSloped, so the stepped ceiling it is refused for comes from the builder's other
    // values.
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec brushbuild SpiralStair AlignSide=0 CycleNum=4' --at '2:expect status built SpiralStair' "
        "--at '2:expect vertex 169.7056 169.7056 80' --at '3:exec brushbuild SpiralStair SurfaceSloped=1' "
        "--at '4:expect status You Cannot have a Sloped Step with a Stepped Ceiling.' --at '4:expect vertex 169.7056 169.7056 80' "
        "--frames 5 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 4 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
