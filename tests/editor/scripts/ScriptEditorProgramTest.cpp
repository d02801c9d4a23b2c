// The script editor in the running editor: a class opened, typed into, compiled with F7 and fixed; a new
// class exported, saved from the Script menu and deleted.
#include "../ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hv::editor {
namespace {

TEST(ScriptEditorProgram, EditCompileFixAndClassWords) {
    hv::test::TempDir dir;
    ProgramOutcome run = runProgram(
        dir, onGameDataTree,
        "--new T --width 1000 --height 600 --frames 44 "
        "--at '0:expect window Script Editor' --at '1:exec editscript Engine.Light' "
        "--at '3:expect window Script Editor' --at '4:clickview scriptview 0.5 0.5' "
        "--at '8:keydown LeftCtrl' --at '9:key End' --at '11:keyup LeftCtrl' --at '13:type zzz' --at '15:key "
        "F7' "
        "--at '18:expect status Failure' --at '20:key Delete' --at '22:key Delete' --at '24:key Delete' "
        "--at '25:type var int Glow;' --at '27:key F7' --at '30:expect status Success: Compiled' "
        "--at '31:exec newclass MyMod MyLight Engine.Light' --at '32:exec exportclass MyMod.MyLight' "
        "--at '32:expect status exported MyLight.qc' "
        "--at '33:click 428 9' --at '35:click 423 122' --at '37:click 608 224' --at '41:expect status Saved' "
        "--at '42:exec deleteclass MyMod.MyLight' --at '42:expect status Deleted MyMod.MyLight'");
    // The window is not open before "editscript": that one expectation fails, and so does the run.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("expect FAILED: window Script Editor (no such window)"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("expectations: 6 passed, 1 failed"), std::string::npos) << run.out << run.err;
    const std::filesystem::path data = dir.path() / "data" / "halvan";
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "MyMod" / "Classes" / "MyLight.qc"));
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "System" / "MyMod.q"));
}

} // namespace
} // namespace hv::editor
