// The pawns' natives join the actor natives' start-up in the program's own link.
#include "ProgramRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

// Starts the editor program on a new map, asks on frame 1 whether each of four native numbers is
// registered, and reads the answers from the run's output.
TEST(PawnNativesStart, TheMovementAndReachNativesAreRegisteredInTheProgram) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:expect native 500' --at '1:expect native 510' "
                                        "--at '1:expect native 521' --at '1:expect native 527' --frames 3");
    for (const char* number : {"500", "510", "521", "527"})
        EXPECT_NE(outcome.out.find(std::string("expect passed: native ") + number + " (registered)\n"),
                  std::string::npos)
            << outcome.out;
    // The summary counts every expectation, so a number added to the run must raise this total
    // too.
    EXPECT_NE(outcome.out.find("expectations: 4 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
