// The davizoz lines in the running program: a new file previewed, compiled into a mod package and shown.
#include "../ProgramRun.h"
#include "../ShotPixels.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

// Pixels of the middle column tinted green (the preview's row): green above red and blue.
int tintedPixels(const std::filesystem::path& shot) {
    const std::string output = commandOutput("convert '" + shot.string() +
                                             "' -crop 440x640+540+110 +repage -fx '(g>r+0.06&&g>b+0.06)?1:0' "
                                             "-format '%[fx:int(mean*w*h+0.5)]' info: 2>&1");
    return std::atoi(output.c_str());
}

TEST(ConversationProgram, NewFilePreviewedAndCompiled) {
    hv::test::TempDir dir;
    const std::filesystem::path before = dir.path() / "before.bmp";
    const std::filesystem::path shot = dir.path() / "c.bmp";
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --at '1:exec davizoz new' --at '2:exec davizoz addevent speech' --at '3:shot " +
                       before.string() +
                       "' --at '3:exec davizoz preview' --at '4:exec davizoz step' "
                       "--at '5:expect status preview at event 1' --at '6:exec davizoz compile MyMod' "
                       "--at '7:expect status compiled 1 conversations into MyModText.q' --at '8:shot " +
                       shot.string() + "' --frames 9");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 2 passed, 0 failed"), std::string::npos) << outcome.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "data" / "halvan" / "System" / "MyModText.q"));
    // The window's title bar at its first placement, active since the window came up last.
    const std::vector<int> activeTitle = {41, 74, 122};
    EXPECT_EQ(pixelAt(shot, 600, 99), activeTitle);
    EXPECT_NE(pixelAt(dir.path() / "before.bmp", 600, 60), activeTitle);
    // Only once the preview runs is a row tinted: the End it stands at.
    EXPECT_EQ(tintedPixels(before), 0);
    EXPECT_GT(tintedPixels(shot), 2000);
}

} // namespace
} // namespace hv::editor
