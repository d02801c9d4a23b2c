// The user's key bindings are read when the editor program starts its runtime.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(InputBindingsProgram, StartsQuietlyWithBindingsAndAliasesOfEveryForm) {
    hv::test::TempDir dir;
    // The entries cover a key with two piped commands, a key bound to an alias, an unknown key
    // name, a full alias, an alias without a name, and one whose quote and parenthesis never
    // close.
    dir.write("data/halvan/User.ini", "[Engine.Input]\r\n"
                                      "A=Button bFire | Jump\r\n"
                                      "Space=Jump\r\n"
                                      "NoSuchKey=Button bFire\r\n"
                                      "Aliases[0]=(Command=\"Button bJump\",Alias=Jump)\r\n"
                                      "Aliases[1]=(Command=\"Button bJump\")\r\n"
                                      "Aliases[2]=(Command=\"\r\n");
    const ProgramOutcome outcome = runProgram(dir, onGameDataTree, "--new T --frames 2");
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    // The exit status alone would miss a warning, so standard error has to be empty too.
    EXPECT_EQ(outcome.err, "");
}

} // namespace
} // namespace hv::editor
