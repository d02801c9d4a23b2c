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

// A damaged file fails the compile with the import's own text; the line before it names the class.
TEST_F(DriverTest, ADamagedConversationFileFailsTheCompile) {
    TempDir dir;
    root = (dir.path() / "Pkg").string();
    // Version 28 and then nothing: the header runs past the end of the file.
    std::string cut(26, 'x');
    cut += std::string("\x1c\x00\x00\x00", 4);
    dir.write("Pkg/Talks/a.con", cut);
    ASSERT_NE(add("A.qc", "class A expands Object;\n#exec CONVERSATION IMPORT FILE=\"Talks/a.con\"\n"), nullptr);
    takeLines();
    EXPECT_FALSE(compileAll());
    const std::vector<std::string> log = takeLines();
    const std::string expected =
        ": Error, CONIMPORT WARNING: truncated conversation file " + (dir.path() / "Pkg/Talks/a.con").string();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) {
                                return line.ends_with(expected) && line.find("A.qc(2)") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(log);
}

} // namespace
} // namespace hv::test
