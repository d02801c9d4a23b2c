// Numbers that would wreck a level, refused in the running editor: primitive and builder sizes, side counts,
// brushes beyond the world extent, grid sizes; and the harness's line for a command that failed.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

struct Refusal {
    std::string line;
    std::string status;
};

// One frame per refusal, each checked by its status; a state line before and after.
std::string refusalActions(const std::vector<Refusal>& refusals, int firstFrame) {
    std::string args;
    int frame = firstFrame;
    for (const Refusal& refusal : refusals) {
        const std::string at = " --at '" + std::to_string(frame++) + ":";
        args += at + "exec " + refusal.line + "'" + at + "expect status " + refusal.status + "'";
    }
    return args;
}

// Every size of the table, given to every primitive and to three builders, is refused with its status, as
// is a side count above 1,024; the cube stays as it was and the history gains nothing. Counts of 0, -5
// and 2 build 3 sides: 3 walls and 2 caps, 18 vertices, the first wall's corners at (0, 64, ±64).
TEST(WorldLimitsProgram, SizesAndSideCountsTheGeometryCannotHoldAreRefused) {
    const std::vector<std::pair<std::string, std::string>> sizes = {
        {"0", "0"}, {"-5", "-5"}, {"nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"1e30", "1e+30"}};
    std::vector<Refusal> refusals;
    for (const auto& [typed, shown] : sizes) {
        const std::string tail = " " + shown + " must be > 0 and \u2264 8192";
        refusals.push_back({"cube 64 " + typed + " 64", "cube: size" + tail});
        refusals.push_back({"cylinder " + typed + " 64", "cylinder: size" + tail});
        refusals.push_back({"sheet 64 " + typed, "sheet: size" + tail});
        refusals.push_back({"brushbuild CubeBuilder Breadth=" + typed, "CubeBuilder: Breadth" + tail});
        refusals.push_back({"brushbuild CylinderBuilder Radius=" + typed, "CylinderBuilder: Radius" + tail});
        refusals.push_back({"brushbuild Tube Height=" + typed, "Tube: Height" + tail});
    }
    refusals.push_back({"cylinder 64 64 100000000", "Bad parameters in brush builder"});
    const int after = 1 + static_cast<int>(refusals.size());
    const std::string last = std::to_string(after);
    std::string threeSides;
    int frame = after + 1;
    for (const char* count : {"0", "-5", "2"}) {
        const std::string at = " --at '" + std::to_string(frame++) + ":";
        threeSides += at + "exec cylinder 64 128 " + count + "'" + at +
                      "expect status builder brush is a cylinder'" + at + "expect vertex 0 64 64'" + at +
                      "expect vertex 0 64 -64'";
    }
    hv::test::TempDir dir;
    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec cube 128 128 128' --at '0:exec builder' --at 0:state" +
            refusalActions(refusals, 1) + " --at '" + last + ":expect vertex 64 64 64' --at '" + last +
            ":expect vertex -64 -64 -64' --at " + last + ":state" + threeSides + " --frames " +
            std::to_string(frame));
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const std::vector<std::string> expectations = linesStarting(outcome.out, "expect ");
    ASSERT_EQ(expectations.size(), refusals.size() + 2 + 3 * 3) << outcome.out;
    for (const std::string& line : expectations)
        EXPECT_EQ(line.rfind("expect passed: ", 0), 0u) << line;
    // The cube's 6 quads, then the 3-sided cylinders.
    EXPECT_NE(expectations[refusals.size()].find("(24 brush vertices checked)"), std::string::npos);
    EXPECT_NE(expectations.back().find("(18 brush vertices checked)"), std::string::npos);
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    for (const std::string& state : states)
        EXPECT_NE(state.find(" undo=0 redo=0 "), std::string::npos) << state;
}

// A brush moved far beyond the world is refused by every CSG verb before anything changes: the BSP-only
// rebuild counts the same nodes before and after. Just inside the extent it is taken.
TEST(WorldLimitsProgram, ABrushBeyondTheWorldIsRefusedByEveryCsgVerb) {
    std::string refused;
    for (const char* verb : {"csgadd", "csgsubtract", "intersect", "deintersect"})
        refused += std::string(" --at '2:exec ") + verb + "' --at '2:expect status " + verb +
                   ": the brush reaches beyond 8192 units from the origin'";
    hv::test::TempDir dir;
    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec cube 512 512 512' --at '0:exec csgsubtract' --at '0:exec rebuildbsp' "
        "--at 1:state --at '1:exec cube 128 128 128' --at '1:exec builder' "
        "--at '1:exec moveto 1000000000 0 0'" +
            refused +
            " --at '3:exec rebuildbsp' --at 3:state --at '4:exec moveto 8128 0 0' --at '4:exec csgadd' "
            "--at '4:expect status created Brush' --frames 6");
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const std::vector<std::string> expectations = linesStarting(outcome.out, "expect ");
    ASSERT_EQ(expectations.size(), 5u) << outcome.out;
    for (const std::string& line : expectations)
        EXPECT_EQ(line.rfind("expect passed: ", 0), 0u) << line;
    const std::vector<std::string> geometry = linesStarting(outcome.err, "geometry: ");
    ASSERT_EQ(geometry.size(), 2u) << outcome.err;
    EXPECT_EQ(geometry[0], geometry[1]);
    EXPECT_EQ(geometry[0].find(" 0 nodes"), std::string::npos) << geometry[0];
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_NE(states[0].find(" undo=1 "), std::string::npos) << states[0];
    EXPECT_NE(states[1].find(" undo=2 "), std::string::npos) << states[1]; // the move, not the CSG
}

// A level made only by adding brushes has carved nothing: the map check finds no error in it.
TEST(WorldLimitsProgram, ALevelOfAddedBrushesOnlyHasNoMapCheckError) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --at '0:exec cube 128 128 128' --at '0:exec csgadd' --at '1:exec builder' "
                   "--at '1:exec moveto 512 0 0' "
                   "--at '1:exec csgadd' --at '2:exec mapcheck' --at '2:expect status map check: 0 errors' "
                   "--frames 3");
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.err.find("MapCheck: Error"), std::string::npos) << outcome.err;
}

// "grid nan" is refused with its status; a failed command that set no status of its own is named by its
// line, not by the status an earlier command left.
TEST(WorldLimitsProgram, TheFailureLineShowsOnlyTheFailedCommandsOwnStatus) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec grid nan' --at '0:expect status grid: size nan must be a number' "
        "--at '1:exec save' --at '1:exec zoom 0' --frames 2");
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("expect passed: status grid: size nan"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("exec failed: grid: size nan must be a number \u2264 8192\n"), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("exec failed: zoom 0\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("exec failed: saved"), std::string::npos) << outcome.err;
}

} // namespace
} // namespace hv::editor
