// The content words in the running editor with the real asset handlers: two runs in one directory, the
// second reading what the first saved.
#include "../ProgramRun.h"

#include "support/PackageBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Returns the raw result of `std::system`. The callers need only zero, which means the whole
// command line succeeded; anything else stops the test before the editor starts.
int shell(const std::string& command) {
    return std::system(command.c_str());
}

TEST(ContentProgram, ImportedContentIsSavedAndBrowsedAgain) {
    hv::test::TempDir dir;
    const std::string base = dir.path().string();
    // 32 shades need more than four bits: ImageMagick writes an 8-bit palette file.
    ASSERT_EQ(shell("cd '" + base + "' && convert -size 32x32 gradient:red-blue -type Palette -compress None "
                    "BMP3:brick.bmp"),
              0);
    // The Python source sits in double quotes for the shell, so its own strings use single quotes,
    // and the newlines inside the C++ literal separate its statements. It writes mono 8-bit sound:
    // 256 byte values four times, so 1024 samples at 11025 Hz.
    ASSERT_EQ(shell("cd '" + base +
                    "' && python3 -c \"import wave\n"
                    "w = wave.open('beep.wav', 'wb'); w.setnchannels(1); w.setsampwidth(1)\n"
                    "w.setframerate(11025); w.writeframes(bytes(range(256)) * 4); w.close()\""),
              0);

    // The dialog's texture goes into MyPackage, while the typed commands put Fire1 and the brick
    // into P and the sound into S. Only P and S are saved, so only they can be read back later.
    const ProgramOutcome first = runProgram(
        dir, onGameDataTree,
        " --new T --width 1280 --height 720 --at '0:exec contentdialog texturenew' "
        "--at '3:clickview texnewname 0.5 0.5' --at '5:type Flame' --at '7:clickview texnewcreate 0.5 0.5' "
        "--at '11:expect status TEXTURE NEW into MyPackage' --at '11:expect tab textures' "
        "--at '12:exec texturenew NAME=Fire1 CLASS=Fire.FireTexture PACKAGE=P USIZE=32 VSIZE=32' "
        "--at '12:expect status TEXTURE NEW into P' --at '13:exec paintfractal 4 4 left 8 8' "
        "--at '14:exec textureimport FILE=brick.bmp PACKAGE=P' --at '14:expect status TEXTURE IMPORT into P' "
        "--at '15:exec audioimport FILE=beep.wav PACKAGE=S' --at '15:expect status AUDIO IMPORT into S' "
        "--at '16:exec savecontent P' --at '16:expect status saved' "
        "--at '17:exec savecontent S' --at '17:expect status saved' --frames 18");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    // The count matches the `expect` entries in the script above, two of them at step 11. Adding
    // or removing one means changing this number too.
    EXPECT_THAT(first.out, HasSubstr("expectations: 7 passed, 0 failed")) << first.out;
    EXPECT_THAT(first.err, Not(HasSubstr("exec failed: import")));

    std::filesystem::path package;
    std::filesystem::path sounds;
    // The search covers the whole data tree, so the test does not depend on which subfolder a save
    // goes to. A path left empty means no such file was written.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "data")) {
        if (entry.path().filename() == "P.qtx")
            package = entry.path();
        if (entry.path().filename() == "S.qax")
            sounds = entry.path();
    }
    ASSERT_FALSE(package.empty()) << first.err;
    ASSERT_FALSE(sounds.empty()) << first.err;
    // Both files are read now because the second run saves over them.
    const std::string savedTextures = hv::test::readFile(package);
    const std::string savedSounds = hv::test::readFile(sounds);

    // The sound package is saved before anything opened it in this run: it keeps what its file holds.
    const ProgramOutcome second = runProgram(
        dir, onGameDataTree,
        " --new T --width 1280 --height 720 --at '0:exec savecontent S' --at '0:expect status saved' "
        "--at '1:exec browsetextures P' --at '4:clickview texture:Fire1 0.5 0.5' "
        "--at '8:exec applytexture' --at '8:expect status applied Fire1 to' "
        "--at '9:click 348 9' --at '12:clickview viewbrowser 0.5 0.5' "
        "--at '16:clickview viewbrowser:sounds 0.5 0.5' --at '21:expect tab sounds' "
        "--at '22:exec savecontent P' --at '22:expect status saved' --frames 23");
    ASSERT_EQ(second.status, 0) << second.err << second.out;
    EXPECT_THAT(second.out, HasSubstr("expectations: 4 passed, 0 failed")) << second.out;
    // The GUID is left out of both sides, so a new one on saving is no difference. `EXPECT_TRUE`
    // on the comparison also keeps a failure from printing two binary files.
    EXPECT_TRUE(hv::test::withoutGuid(hv::test::readFile(sounds)) == hv::test::withoutGuid(savedSounds));
    EXPECT_TRUE(hv::test::withoutGuid(hv::test::readFile(package)) == hv::test::withoutGuid(savedTextures));
    // Two empty files would also compare equal, so the texture package must hold something.
    EXPECT_NE(savedTextures.size(), 0u);
}

} // namespace
} // namespace hv::editor
