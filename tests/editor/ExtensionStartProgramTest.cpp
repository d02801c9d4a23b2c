// The extension package's start-up in the real program: its natives are registered when the runtime starts.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

TEST(ExtensionStartProgram, WindowNativesAreRegisteredAtStartUp) {
    hv::test::TempDir dir;
    // The expectations are scheduled for frame 1 of three, after the runtime has started. The exit
    // status is not checked, because 1053 fails on purpose and a single failed expectation makes
    // the program return 1.
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:expect native 1052' --at '1:expect native 1024' "
                                        "--at '1:expect native 1200' --at '1:expect native 1295' "
                                        "--at '1:expect native 1409' --at '1:expect native 1510' "
                                        "--at '1:expect native 1100' --at '1:expect native 1140' "
                                        "--at '1:expect native 1970' --at '1:expect native 2002' "
                                        "--at '1:expect native 1530' --at '1:expect native 1680' "
                                        "--at '1:expect native 1940' --at '1:expect native 1620' "
                                        "--at '1:expect native 1660' --at '1:expect native 1700' "
                                        "--at '1:expect native 1720' "
                                        "--at '1:expect native 1053' --frames 3");
    // The text sought includes the result in brackets and the line's end, so a line for the same
    // number with another result does not match. A miss prints the whole output.
    EXPECT_NE(outcome.out.find("expect passed: native 1052 (registered)\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("expect passed: native 1024 (registered)\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("expect passed: native 1200 (registered)\n"), std::string::npos)
        << outcome.out;
    // These thirteen numbers are checked alike; the name of the one that failed shows in the text
    // sought.
    for (const char* number : {"1409", "1510", "1100", "1140", "1970", "2002", "1530", "1680", "1940", "1620",
                               "1660", "1700", "1720"})
        EXPECT_NE(outcome.out.find(std::string("expect passed: native ") + number + " (registered)\n"), std::string::npos)
            << outcome.out;
    // A number nothing registers fails, so the check can fail.
    EXPECT_NE(outcome.out.find("expect FAILED: native 1053 (not registered)\n"), std::string::npos)
        << outcome.out;
    // The total accounts for all eighteen expectations: three passes sought singly above, thirteen
    // in the loop, and 1295, which only this count covers, make 17; 1053 is the one failure.
    EXPECT_NE(outcome.out.find("expectations: 17 passed, 1 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
