// The main of the test binaries. Every case ends with the process put back to its state before the first
// (support/TestReset.h), so that the whole binary passes in one process as well as with each case in a
// process of its own, as CTest runs them. A case that changes what a reset cannot put back (an environment
// variable read once per process, say) carries "InOwnProcess" in its name: it runs only when it is named by
// a filter, as CTest names each case.
#include "support/TestReset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ResetAfterEachTest : public testing::EmptyTestEventListener {
    // Runs after the fixture is gone, before the result line is printed.
    void OnTestEnd(const testing::TestInfo&) override { hv::test::resetTestState(); }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string filter = GTEST_FLAG_GET(filter);
    if (!GTEST_FLAG_GET(list_tests) && filter == "*")
        GTEST_FLAG_SET(filter, "*-*InOwnProcess*");
    testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest);
    return RUN_ALL_TESTS();
}
