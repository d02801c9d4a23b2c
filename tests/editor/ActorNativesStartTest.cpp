// The actor natives' start-up in the program's own link: the script functions of the built tree run the
// registered natives.
#include "BuildPaths.h"
#include "ProgramRun.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "package/ObjectSystem.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/startup/Runtime.h"
#include "world/EngineClasses.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

// Starts the runtime in this process and follows one script function from its class to the table
// entry that would run.
TEST(ActorNativesStart, AWaitOfTheBuiltTreeRunsTheRegisteredNative) {
    hv::test::FakeHome home;
    setEditorMode(true);
    startRuntime(HV_GAME_DATA_TREE);
    ASSERT_NE(engineClasses().actor, nullptr);
    UFunction* wait = engineClasses().actor->findFunction(Name("WaitSeconds"));
    ASSERT_NE(wait, nullptr);
    // The number comes from the built script package and picks the table slot, so script and
    // program must agree on it.
    EXPECT_EQ(wait->nativeIndex, 256);
    const NativeFunction native = resolveNative(wait);
    EXPECT_NE(native, &unimplementedNative);
    EXPECT_EQ(native, vmGlobals().natives[256]);
}

// Runs the whole program on the built tree and reads its printed verdicts. Each line is searched
// for on its own, so their order does not matter, and a failed check shows the full output.
TEST(ActorNativesStart, TheAnimationAndSoundNativesAreRegisteredInTheProgram) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:expect native 256' --at '1:expect native 1012' "
                                        "--at '1:expect native 264' --at '1:expect native 233' "
                                        "--at '1:expect native 724' --at '1:expect native 3050' --frames 3");
    EXPECT_NE(outcome.out.find("expect passed: native 256 (registered)\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("expect passed: native 1012 (registered)\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("expect passed: native 264 (registered)\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("expect passed: native 724 (registered)\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("expect passed: native 233 (registered)\n"), std::string::npos) << outcome.out;
    // A number no native takes stays unregistered.
    EXPECT_NE(outcome.out.find("expect FAILED: native 3050 (not registered)\n"), std::string::npos) << outcome.out;
    // The one failure is intended: it shows that "expect native" can fail, without which the five
    // passes would prove little.
    EXPECT_NE(outcome.out.find("expectations: 5 passed, 1 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
