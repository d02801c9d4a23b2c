// A class's #exec TEXTURE lines in the running editor: typed into the script editor and compiled with F7.
#include "../ProgramRun.h"

#include "assets/images/ImageFile.h"

#include <gtest/gtest.h>


namespace hv::editor {
namespace {

// Before the compile there is no such texture; after it the editor takes each as its current texture.
TEST(TextureExecProgram, CompiledLinesMakeTheirTextures) {
    hv::test::TempDir dir;
    compiler::Image image;
    image.width = image.height = 4;
    image.pixels.assign(16, 3);
    dir.write("data/halvan/MyMod/Textures/Rock.pcx", compiler::encodePcx(image));
    ProgramOutcome run =
        runProgram(dir, onGameDataTree,
                   "--new T --width 1000 --height 600 --frames 26 "
                   "--at '1:exec newclass MyMod MyActor Actor' --at '2:exec texture MyMod.Rock' "
                   "--at '2:expect status no texture MyMod.Rock' --at '3:clickview scriptview 0.5 0.5' "
                   "--at '5:keydown LeftCtrl' --at '6:key End' --at '8:keyup LeftCtrl' --at '9:key Enter' "
                   "--at '11:type #exec TEXTURE IMPORT NAME=Rock FILE=Textures/Rock.pcx' --at '13:key Enter' "
                   "--at '15:type #exec TEXTURE NEW NAME=Flame CLASS=FireTexture PACKAGE=Fx USIZE=8 VSIZE=8' "
                   "--at '17:key F7' --at '20:expect status Success: Compiled' "
                   "--at '21:exec texture MyMod.Rock' --at '21:expect status Success: Compiled' "
                   "--at '22:exec texture Fx.Flame' --at '22:expect status Success: Compiled'");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("expectations: 4 passed, 0 failed"), std::string::npos) << run.out << run.err;
    // A texture that is not found fails its line and leaves its own status.
    EXPECT_EQ(run.err, "exec failed: no texture MyMod.Rock\n");
}

} // namespace
} // namespace hv::editor
