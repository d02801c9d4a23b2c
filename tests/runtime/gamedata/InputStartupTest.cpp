// Start-up reads the key names of the game-data tree's Engine package and the user's key bindings.

#include "BuildPaths.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "natives/console/InputBindings.h"
#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Puts a user settings file in a fake home, starts the runtime on the game-data tree, then checks
// key names, bindings and aliases against it. The file has to be there before start-up.
TEST(InputStartup, TheUserBindingsHoldOnceTheRuntimeHasStarted) {
    test::FakeHome home;
    home.dir().write(".local/share/halvan/User.ini", "[Engine.Input]\r\n"
                                                     "A=Button bFire\r\n"
                                                     "space=Jump | Button bDuck\r\n"
                                                     "IK_B=Button bFire\r\n"
                                                     "Aliases[0]=(Command=\"Button bJump\",Alias=Jump)\r\n");
    // Capturing begins before start-up, so a warning about any of the lines above would fail the
    // test.
    test::StderrCapture capture;
    setEditorMode(true);
    startRuntime(HV_GAME_DATA_TREE);
    EXPECT_EQ(capture.text(), "");

    EXPECT_EQ(keyName(0), "None");
    EXPECT_EQ(keyName(0x41), "A") << "IK_ goes from names longer than three";
    EXPECT_EQ(keyIndex("Space"), 0x20);
    EXPECT_EQ(keyBinding(0x41), "Button bFire");
    // The file spells it "space" and the key is named "Space": case doesn't matter when a binding
    // is matched to its key.
    EXPECT_EQ(keyBinding(0x20), "Jump | Button bDuck");
    EXPECT_EQ(keyBinding(0x42), "") << "bindings name keys without the prefix";
    // Stops the test here on an empty list, before element 0 is read.
    ASSERT_EQ(inputTables().aliases.size(), 1u);
    EXPECT_EQ(inputTables().aliases[0].command, "Button bJump");
    EXPECT_EQ(inputTables().loaded, 1);
}

} // namespace
} // namespace hv
