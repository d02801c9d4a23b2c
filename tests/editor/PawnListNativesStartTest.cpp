// The pawn list, sight, aim and hearing natives are registered in the program's own start-up.
#include "ProgramRun.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(PawnListNativesStart, TheProgramRegistersThePawnListSightAndAimNatives) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:expect native 529' --at '1:expect native 514' "
                                        "--at '1:expect native 534' --frames 3");
    for (const char* number : {"529", "514", "534"})
        EXPECT_NE(outcome.out.find(std::string("expect passed: native ") + number + " (registered)\n"),
                  std::string::npos)
            << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
