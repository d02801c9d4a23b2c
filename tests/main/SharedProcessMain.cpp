// The main of the test binaries. Every case ends with the process put back to its state before the first
// (support/TestReset.h; the names interned since main began are dropped too, so that the first spelling of
// a name is a case's own), so that the whole binary passes in one process as well as with each case in a
// process of its own, as CTest runs them. A case that changes what a reset cannot put back (an environment
// variable read once per process, say) carries "InOwnProcess" in its name: it runs only when it is named by
// a filter, as CTest names each case.
#include "core/Name.h"
#include "core/NameTableTrim.h"
#include "support/TestReset.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

class ResetAfterEachTest : public testing::EmptyTestEventListener {
public:
    explicit ResetAfterEachTest(size_t names) : names_(names) {}

private:
    // GoogleTest has picked this shard's cases from GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX by now. A case
    // that runs the binary again as a child (a fresh process reading what this one saved) names its cases
    // with a filter; inherited, the variables would shard that filter's cases too and run a part of them.
    void OnTestProgramStart(const testing::UnitTest&) override {
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
    }

    // Runs after the fixture is gone, before the result line is printed.
    void OnTestEnd(const testing::TestInfo&) override {
        hv::test::resetTestState();
        hv::trimNameTable(names_);
    }

    size_t names_; // the name table's entries before the first case
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string filter = GTEST_FLAG_GET(filter);
    if (!GTEST_FLAG_GET(list_tests) && filter == "*")
        GTEST_FLAG_SET(filter, "*-*InOwnProcess*");
    testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest(hv::Name::tableSize()));
    return RUN_ALL_TESTS();
}
