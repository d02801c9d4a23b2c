// The text widget family's natives in the real program: registered when the runtime starts.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(TextWidgetsProgram, TextButtonEditAndLogNativesAreRegisteredAtStartUp) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:expect native 1550' --at '1:expect native 1590' "
                                        "--at '1:expect native 1844' --at '1:expect native 1921' "
                                        "--at '1:expect native 1570' --at '1:expect native 1880' --frames 3");
    EXPECT_NE(outcome.out.find("expectations: 6 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
