// A script's #exec line reaches the conversation import through the registry.
#include "../DriverFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hv::test {
namespace {

TEST_F(DriverTest, AnExecLineRunsTheConversationImport) {
    TempDir dir;
    root = (dir.path() / "Pkg").string();
    // Version 25 after the 26 signature bytes: the import answers at once, before it needs any class.
    std::string old(26, 'x');
    old += std::string("\x19\x00\x00\x00", 4);
    dir.write("Pkg/Talks/a.con", old);
    ASSERT_NE(add("A.qc", "class A expands Object;\n#exec CONVERSATION IMPORT FILE=\"talks/A.CON\"\n"), nullptr);
    takeLines();
    compileAll();
    const std::vector<std::string> log = takeLines();
    const std::string expected =
        "CONIMPORT WARNING: Attempt to import obsolete conversation file " + (dir.path() / "Pkg/Talks/a.con").string();
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << ::testing::PrintToString(log);
}

} // namespace
} // namespace hv::test
