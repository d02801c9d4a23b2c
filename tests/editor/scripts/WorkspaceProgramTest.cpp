// The workspace's verbs and the Save Package menu in the running editor.
#include "../ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hv::editor {
namespace {

namespace fs = std::filesystem;

TEST(WorkspaceProgram, NewClassExportAndSave) {
    hv::test::TempDir dir;
    // Each step is tied to a frame number, and the expectation in the same frame checks the status
    // its command left. Frame 4 repeats the class creation of frame 1, so there the refusal is the
    // expected outcome. The run has to last beyond frame 4 for every step to happen.
    ProgramOutcome run = runProgram(
        dir, onGameDataTree,
        "--new T --frames 6 --at '1:exec newclass MyMod MyActor Actor' --at '1:expect status Created MyMod.MyActor' "
        "--at '2:exec exportscripts' --at '2:expect status Exported 1 class(es)' "
        "--at '3:exec savepackage MyMod' --at '3:expect status Saved' "
        "--at '4:exec newclass MyMod MyActor Actor' --at '4:expect status Error, class MyMod.MyActor already exists'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The exact count also catches an expectation that never ran.
    EXPECT_NE(run.out.find("expectations: 4 passed, 0 failed"), std::string::npos) << run.out << run.err;
    const fs::path data = dir.path() / "data" / "halvan";
    EXPECT_TRUE(hv::test::readFile(data / "MyMod" / "Classes" / "MyActor.qc").starts_with("//====="));
    EXPECT_TRUE(fs::is_regular_file(data / "System" / "MyMod.q"));
}

// Script, Save Package, MyMod: the menu lists the packages with script classes and saves the one chosen.
TEST(WorkspaceProgram, SavePackageMenu) {
    hv::test::TempDir dir;
    // The clicks are fixed pixel positions that fit this window size, so a change to the size or
    // the menu layout needs new coordinates. Each click lands on what the one before it opened,
    // which is why they are spaced two frames apart.
    ProgramOutcome run = runProgram(dir, onGameDataTree,
                                    "--new T --width 1000 --height 600 --frames 12 "
                                    "--at '1:exec newclass MyMod MyActor Actor' --at '3:click 428 9' "
                                    "--at '5:click 423 122' --at '7:click 608 224' --at '10:expect status Saved'");
    EXPECT_NE(run.out.find("expectations: 1 passed, 0 failed"), std::string::npos) << run.out << run.err;
    // The file on disk shows that the menu saved MyMod itself, which the "Saved" status does not
    // name.
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "data" / "halvan" / "System" / "MyMod.q"));
}

} // namespace
} // namespace hv::editor
