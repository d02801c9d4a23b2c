/*
 * Runs the natives that create the root window, request layout and drawing, and turn strings into
 * names, then checks the global GuiState and the pawn's script fields. Calls are built as
 * bytecode; most run through exec or eval, while makeRoot calls the native table directly so that
 * a test can choose the receiver. The screen size is global too, so tests that change it set 800
 * by 600 again before they end.
 */
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "core/ScriptValues.h"
#include "extension/ExtensionNatives.h"
#include "extension/GuiState.h"
#include "extension/NativeRules.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "runtime/vm/system/NativeTest.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"

#include <gtest/gtest.h>

namespace hv::extension {
namespace {

constexpr uint16_t countingNative = 653; // returns 7 and counts its calls
int countingCalls = 0;

class WindowStartNatives : public test::NativeTest {
protected:
    WindowStartNatives() {
        registerWindowNatives();
        registerNative(countingNative, [](UObject*, Frame& frame, void* result) {
            frame.endParameters();
            ++countingCalls;
            vm::storeResult(result, int32_t{7});
        });
        // The counter is a namespace variable that outlives a single test, so each fixture starts
        // it at zero.
        countingCalls = 0;
        declareNative(1024, PropertyKind::Name);
        declareNative(countingNative, PropertyKind::Int);
        engineClasses().playerPawnExt = test::scriptClass("Extension.PlayerPawnExt");
        pawn = test::makeScriptObject("Extension.PlayerPawnExt", "Player");
    }
    // The class pointer sits in the global engineClasses(), so it is cleared here rather than left
    // set after the fixture is gone.
    ~WindowStartNatives() override { engineClasses().playerPawnExt = nullptr; }

    // Loads the call's bytecode into the frame first, because the native reads its parameters from
    // there. The receiver goes in separately and may be null or an object that is no pawn.
    void makeRoot(UObject* on) {
        load(test::nativeCall(1052));
        vmGlobals().natives[1052](on, frame, nullptr);
    }
    UObject* pawnRoot() const { return scriptValueAt<UObject*>(*pawn, offsets::PlayerPawnExt::RootWindow); }

    test::WindowFixture windows;
    UObject* pawn = nullptr;
};

TEST_F(WindowStartNatives, OptionalParametersEndAtTheListEndAndSkipOne) {
    // Static, because a lambda without captures can write to it but not to an ordinary local.
    static std::string seen;
    registerNative(654, [](UObject*, Frame& frame, void*) {
        const int32_t first = readOptionalParameter<int32_t>(frame, -1);
        std::string text;
        const bool secondGiven = readOptionalParameterGiven(frame, text);
        const float third = readOptionalParameter<float>(frame, 0.5f);
        frame.endParameters();
        seen = std::to_string(first) + " " + (secondGiven ? text : "-") + " " + std::to_string(third);
    });
    // An omitted argument still takes a place in the list. Here the first is 4, the text is
    // reported as not given and prints "-", and the third is read as 2.0.
    const test::Bytecode skip = test::Bytecode().nothing();
    exec(test::nativeCall(654, {test::intArg(4), skip, test::floatArg(2.0f)}));
    EXPECT_EQ(seen, "4 - 2.000000");
    // With the first argument skipped its default -1 is used, and the list ends after "x", so the
    // third falls back to 0.5.
    exec(test::nativeCall(654, {skip, test::stringArg("x")}));
    EXPECT_EQ(seen, "-1 x 0.500000");
    exec(test::nativeCall(654));
    EXPECT_EQ(seen, "-1 - 0.500000");
}

TEST_F(WindowStartNatives, StringToNameGivesNoneForEmptyAndNone) {
    EXPECT_TRUE(eval<Name>(test::nativeCall(1024, {test::stringArg("")})).isNone());
    EXPECT_TRUE(eval<Name>(test::nativeCall(1024, {test::stringArg("None")})).isNone());
    // Names compare without regard to case, so Foo equals FOO.
    EXPECT_EQ(eval<Name>(test::nativeCall(1024, {test::stringArg("Foo")})), Name("FOO"));
}

TEST_F(WindowStartNatives, LayoutAndDrawRequestsEvaluateTheirArgument) {
    // The argument is itself a call to the counting native, so it leaves a trace when evaluated:
    // one count from each request makes 2.
    exec(test::nativeCall(1050, {test::nativeCall(countingNative)}));
    exec(test::nativeCall(1051, {test::nativeCall(countingNative)}));
    EXPECT_EQ(countingCalls, 2);
}

TEST_F(WindowStartNatives, LayoutRequestLaysTheCurrentRootOut) {
    guiState().screenWidth = 1920;
    guiState().screenHeight = 1080;
    makeRoot(pawn);
    // Creating the root does not place it; layoutX stays 0 until the layout request below.
    EXPECT_EQ(guiState().root->layoutX, 0.0f);
    exec(test::nativeCall(1050, {test::intArg(0)}));
    // The value fits a 720 by 540 root centred on the screen at two pixels per unit: (1920 / 2 -
    // 720) / 2 = 120.
    EXPECT_EQ(guiState().root->layoutX, 120.0f);
    guiState().screenWidth = 800;
    guiState().screenHeight = 600;
}

TEST_F(WindowStartNatives, RootWindowFallsBackToTheExtensionRootAndIsSizedToTheScreen) {
    guiState().screenWidth = 1920;
    guiState().screenHeight = 1080;
    makeRoot(pawn);
    URootWindow* root = guiState().root;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectClass, test::scriptClass("Extension.RootWindow"));
    // Pawn and root point at each other: the pawn's RootWindow holds the root, and the root's
    // parentPawn holds the pawn.
    EXPECT_EQ(pawnRoot(), root);
    EXPECT_EQ(scriptValueAt<UObject*>(*root, offsets::RootWindow::parentPawn), pawn);
    EXPECT_EQ(scriptValueAt<float>(*root, offsets::Window::Width), 720.0f);
    EXPECT_EQ(scriptValueAt<float>(*root, offsets::Window::Height), 540.0f);
    // Each flag is read as a whole uint32_t, so a stray extra bit would fail the comparison with
    // 1.
    for (std::uint64_t flag :
         {offsets::Window::bIsVisible, offsets::Window::bIsSensitive, offsets::Window::bConfigured,
          offsets::Window::bIsInitialized, offsets::RootWindow::bRender, offsets::RootWindow::bCursorVisible,
          offsets::RootWindow::bPositionalSound})
        EXPECT_EQ(scriptValueAt<uint32_t>(*root, flag), 1u);
    EXPECT_EQ(scriptValueAt<uint8_t>(*root, offsets::ModalWindow::focusMode), 2);
    guiState().screenWidth = 800;
    guiState().screenHeight = 600;

    // Twice: one live root, the first destroyed with its children.
    UWindow* child = UWindow::newChild(root, windows.plainClass, false);
    makeRoot(pawn);
    EXPECT_NE(guiState().root, root);
    EXPECT_TRUE(root->pendingKill);
    EXPECT_TRUE(child->pendingKill);
    EXPECT_FALSE(guiState().root->pendingKill);
}

TEST_F(WindowStartNatives, ARootClassThatIsNoRootWindowIsSaidAndKeepsTheOldRoot) {
    makeRoot(pawn);
    URootWindow* old = guiState().root;
    // Extension.Window is an existing window class but does not derive from RootWindow, so the
    // refusal comes from the class check and not from a failed lookup.
    ConfigStore::systemIni().set("Engine.Engine", "Root", "Extension.Window");
    // Capturing starts after the first root is made, so the text holds only what the refused
    // second call prints.
    test::StderrCapture capture;
    makeRoot(pawn);
    EXPECT_EQ(capture.text(), "extension: root window class Extension.Window is not a RootWindow\n");
    // The class has to be checked before the old root is torn down, or a bad setting would leave
    // no root at all.
    EXPECT_EQ(guiState().root, old);
    EXPECT_FALSE(old->pendingKill);
}

TEST_F(WindowStartNatives, AnEmptyRootKeyIsStillTheClassAsked) {
    // Building this class in the Halvan package is enough for the next makeRoot to pick it while
    // the test has set no Root key.
    UClass* halvanRoot =
        test::ClassBuilder("HalvanRootWindow", test::scriptClass("Extension.RootWindow"), test::package("Halvan"))
            .build();
    makeRoot(pawn);
    EXPECT_EQ(guiState().root->objectClass, halvanRoot);
    ConfigStore::systemIni().set("Engine.Engine", "Root", "");
    makeRoot(pawn);
    EXPECT_EQ(guiState().root->objectClass, test::scriptClass("Extension.RootWindow"));
}

TEST_F(WindowStartNatives, OnlyAPlayerPawnExtGetsARoot) {
    // An actor that is no PlayerPawnExt and a null receiver are both turned away without creating
    // a root.
    makeRoot(test::makeScriptObject("Engine.Actor", "Plain"));
    makeRoot(nullptr);
    EXPECT_EQ(guiState().root, nullptr);
}

} // namespace
} // namespace hv::extension
