// The scale, scale manager and scroll area natives in the real program: registered when the runtime starts.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(ScaleWidgetsProgram, ScaleManagerAndScrollAreaNativesAreRegisteredAtStartUp) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:expect native 1620' --at '1:expect native 1653' "
                                        "--at '1:expect native 1660' --at '1:expect native 1668' "
                                        "--at '1:expect native 1700' --at '1:expect native 1703' "
                                        "--at '1:expect native 1654' --frames 3");
    EXPECT_NE(outcome.out.find("expectations: 6 passed, 1 failed\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("expect FAILED: native 1654 (not registered)\n"), std::string::npos)
        << outcome.out;
}

} // namespace
} // namespace hv::editor
