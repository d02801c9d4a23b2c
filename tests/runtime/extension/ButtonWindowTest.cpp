// Buttons and toggles: their looks, the press, move and release, keys, auto-repeat through the GUI tick,
// activation and the toggle's state.
#include "core/ScriptValues.h"
#include "extension/GuiHost.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UButtonWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ButtonWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace b = offsets::ButtonWindow;
namespace w = offsets::Window;
using Events = std::vector<std::string>;

// The member f is declared before the two classes because their initializers call it. Each test
// gets a fresh fixture, so the numbering in names such as NotingButton0 starts again.
class Buttons : public ::testing::Test {
protected:
    // Placed at 10, 10, but the tests give mouse points in the window's own coordinates: 0 up to
    // but not including 40 across, and the same up to 20 down. So 5, 5 is inside.
    UButtonWindow* button(UClass* cls = nullptr) {
        return f.make<UButtonWindow>(cls ? cls : noting, 10, 10, 40, 20);
    }
    UToggleWindow* toggle(UClass* cls = nullptr) {
        return f.make<UToggleWindow>(cls ? cls : notingToggle, 10, 10, 40, 20);
    }
    // This is the pressed look, which can change while the mouse stays down; bMousePressed tracks
    // the press itself.
    static bool pressed(const UWindow& window) { return scriptBoolAt(window, b::bButtonPressed); }
    // Delay and rate are in the same seconds that tickGui takes. Script bools are stored as 32-bit
    // words, hence the uint32_t.
    static void setRepeat(UButtonWindow& button, float delay, float rate) {
        setScriptValueAt(button, b::bAutoRepeat, uint32_t{1});
        setScriptValueAt(button, b::initialDelay, delay);
        setScriptValueAt(button, b::repeatRate, rate);
    }
    // How many "ButtonActivated" events were noted since the last look.
    size_t activations() {
        size_t count = 0;
        // The leading dot and the bracket match the event's name and not a class name. Taking the
        // events also drops the other kinds, so sounds cannot be checked after this call.
        for (const std::string& event : f.takeEvents())
            count += event.find(".ButtonActivated(") != std::string::npos;
        return count;
    }

    test::ButtonWindowFixture f;
    UClass* noting = f.widgetClass("NotingButton", "Extension.ButtonWindow", {{"ButtonActivated"}});
    // ButtonActivated is handled here too, so that its absence from a toggle's events proves it
    // was not sent and not merely unheard.
    UClass* notingToggle = f.widgetClass("NotingToggle", "Extension.ToggleWindow",
                                         {{"ButtonActivated"}, {"ToggleChanged"}, {"MouseButtonReleased"}});
};

// The indexes seen here are 0 for a button at rest, 1 for pressed, 3 for pressed with focus and 5
// for pressed but insensitive. For a toggle, being on counts as pressed.
TEST_F(Buttons, TheStateIndexFollowsPressFocusAndSensitivity) {
    UButtonWindow* plain = button();
    UToggleWindow* flip = toggle();
    EXPECT_TRUE(plain->isSelectable());
    EXPECT_EQ(plain->buttonState(), 0);
    setScriptValueAt(*plain, b::bButtonPressed, uint32_t{1});
    EXPECT_EQ(plain->buttonState(), 1);
    f.root->setFocusWindow(plain);
    EXPECT_EQ(plain->buttonState(), 3);
    UWindow::setSensitivity(plain, false);
    EXPECT_EQ(plain->buttonState(), 5);
    // With the focus still on it, the toggle's first check below would give 3 instead of 1.
    f.root->setFocusWindow(nullptr); // the focus moved on to the toggle
    // A toggle that is on but not shown pressed looks on; one shown pressed looks pressed whatever its state.
    flip->toggleState = true;
    EXPECT_EQ(flip->buttonState(), 1);
    f.root->setFocusWindow(flip);
    EXPECT_EQ(flip->buttonState(), 3);
    flip->toggleState = false;
    setScriptValueAt(*flip, b::bButtonPressed, uint32_t{1});
    EXPECT_EQ(flip->buttonState(), 3);
    UWindow::setSensitivity(flip, false);
    EXPECT_EQ(flip->buttonState(), 5);
}

// The odd states are the pressed ones, so 3 falls back to texture 1 and 4 to texture 0. With
// texture 0 gone, state 2 gives null even though texture 1 is still set.
TEST_F(Buttons, AMissingStateTextureFallsBackToPressedOrNotThenToNormal) {
    UButtonWindow* plain = button();
    plain->textures[0] = f.gc.square;
    plain->textures[1] = f.gc.solid;
    EXPECT_EQ(plain->stateTexture(3), f.gc.solid);
    EXPECT_EQ(plain->stateTexture(4), f.gc.square);
    plain->textures[0] = nullptr;
    EXPECT_EQ(plain->stateTexture(2), nullptr);
}

TEST_F(Buttons, DrawingShowsTheStateTextureThenTheTextAndTellsTheScriptWhatItDrew) {
    UButtonWindow* plain = button();
    *plain->text() = "a";
    plain->textures[0] = f.gc.square;
    plain->textures[1] = f.gc.solid;
    plain->customTileColors = true;
    // Pressed with focus is state 3, which has no texture here and so borrows texture 1. The
    // colour does not follow that fallback: it is still taken from index 3.
    plain->tileColors[3] = Color{10, 20, 30, 255};
    setScriptValueAt(*plain, w::backgroundStyle, uint8_t{3});
    setScriptValueAt(*plain, b::bButtonPressed, uint32_t{1});
    f.root->setFocusWindow(plain);
    UGC* gc = f.gc.gc;
    gc->resetFromWindow(plain, 0, 0);
    plain->draw(gc);
    const auto& calls = f.gc.canvas.calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texture, f.gc.solid);
    EXPECT_EQ(calls[0].style, 3);
    // The first four values are x, y, width and height; the tile starts at 0, 0 because drawing is
    // relative to the window.
    EXPECT_EQ(calls[0].values, (std::vector<float>{0, 0, 40, 20, 0, 0, 40, 20}));
    EXPECT_FLOAT_EQ(calls[0].color.g, 20.0f / 255.0f);
    EXPECT_EQ(calls[1].values[4], 'a'); // the text's glyph after it
    EXPECT_EQ(scriptValueAt<UObject*>(*plain, b::curTexture), f.gc.solid);
    EXPECT_EQ(scriptValueAt<Color>(*plain, b::curTileColor), (Color{10, 20, 30, 255}));
    EXPECT_EQ(scriptValueAt<Color>(*plain, b::curTextColor), scriptValueAt<Color>(*plain, w::TextColor));
}

// Without the flag a press of button 2 is refused before it leaves a trace: no pressed state, no
// grab and no sound. With it, the same press does all of these and takes the focus.
TEST_F(Buttons, ARightPressNeedsItsFlag) {
    UButtonWindow* plain = button();
    EXPECT_FALSE(plain->mouseButtonPressed(5, 5, 2, 1));
    EXPECT_FALSE(scriptBoolAt(*plain, b::bMousePressed));
    EXPECT_EQ(scriptValueAt<UObject*>(*f.root, offsets::RootWindow::grabbedWindow), nullptr);
    EXPECT_EQ(f.takeEvents(), Events{});
    setScriptValueAt(*plain, b::bEnableRightMouseClick, uint32_t{1});
    EXPECT_TRUE(plain->mouseButtonPressed(5, 5, 2, 1));
    EXPECT_TRUE(pressed(*plain));
    EXPECT_EQ(scriptValueAt<uint8_t>(*plain, b::lastInputKey), 2);
    EXPECT_EQ(scriptValueAt<UObject*>(*f.root, offsets::RootWindow::grabbedWindow), plain);
    EXPECT_EQ(f.root->focusWindow(), plain);
    EXPECT_EQ(f.takeEvents(), (Events{"sound Press at None volume 1 pitch 1"}));
}

TEST_F(Buttons, OnlyAReleaseInsideActivatesWhereverTheMouseWentMeanwhile) {
    UButtonWindow* plain = button();
    EXPECT_TRUE(plain->mouseButtonPressed(5, 5, 1, 1));
    // 45 is past the width of 40, so the button looks released, but the press goes on and coming
    // back to 39, 19, the last whole point inside, restores the look.
    plain->mouseMoved(45, 5);
    EXPECT_FALSE(pressed(*plain));
    plain->mouseMoved(39, 19);
    EXPECT_TRUE(pressed(*plain));
    f.takeEvents();
    EXPECT_TRUE(plain->mouseButtonReleased(39, 19, 1, 1));
    EXPECT_EQ(f.takeEvents(), (Events{"sound Click at None volume 1 pitch 1",
                                      "NotingButton0.ButtonActivated(NotingButton0)"}));
    EXPECT_EQ(scriptValueAt<UObject*>(*f.root, offsets::RootWindow::grabbedWindow), nullptr);

    plain->mouseButtonPressed(5, 5, 1, 1);
    // The release is still answered true because it ends a press; being outside only withholds the
    // activation.
    EXPECT_TRUE(plain->mouseButtonReleased(40, 5, 1, 1)); // x = Width is outside
    EXPECT_EQ(activations(), 0u);
    // No press is under way, so the answer is that of the script event, which is false as this
    // class has no handler for it.
    EXPECT_FALSE(plain->mouseButtonReleased(5, 5, 1, 1)); // not pressed: the event's answer
    EXPECT_EQ(activations(), 0u);
}

TEST_F(Buttons, AHandlerThatDestroysTheButtonInThePressStopsIt) {
    UClass* doomed =
        f.widgetClass("DoomedButton", "Extension.ButtonWindow", {{"MouseButtonPressed", false, true}});
    UButtonWindow* plain = button(doomed);
    // The handler answered false, yet the press counts as handled because the window is gone. The
    // script event runs before the grab and the sound, so both must be skipped after it.
    EXPECT_TRUE(plain->mouseButtonPressed(5, 5, 1, 1));
    // The destruction's notes, and no press sound after them.
    EXPECT_EQ(f.takeEvents(),
              (Events{"DoomedButton0.MouseButtonPressed(5, 5, 1, 1)",
                      "Root.ChildRequestedVisibilityChange(DoomedButton0, false)",
                      "Root.ChildRequestedReconfiguration(DoomedButton0)", "Root.ChildRemoved(DoomedButton0)",
                      "Root.DescendantRemoved(DoomedButton0)"}));
    EXPECT_FALSE(scriptBoolAt(*plain, b::bMousePressed));
    EXPECT_EQ(scriptValueAt<UObject*>(*f.root, offsets::RootWindow::grabbedWindow), nullptr);
}

// 13 is Enter and 32 is Space. A repeated key press and any other key, such as 65, do nothing
// here, so holding Enter down does not activate again and again.
TEST_F(Buttons, EnterAndSpaceActivateTheFocusedSensitiveButtonUnlessTheScriptTookTheKey) {
    UButtonWindow* plain = button();
    EXPECT_FALSE(plain->virtualKeyPressed(13, false)); // not focused
    f.root->setFocusWindow(plain);
    EXPECT_FALSE(plain->virtualKeyPressed(13, true));
    EXPECT_FALSE(plain->virtualKeyPressed(65, false));
    EXPECT_EQ(activations(), 0u);
    EXPECT_TRUE(plain->virtualKeyPressed(32, false));
    EXPECT_EQ(activations(), 1u);
    EXPECT_EQ(scriptValueAt<uint8_t>(*plain, b::lastInputKey), 32);
    UWindow::setSensitivity(plain, false);
    // Losing sensitivity can move the focus away, so it is asked for again before the key is
    // tried.
    f.root->setFocusWindow(plain);
    EXPECT_FALSE(plain->virtualKeyPressed(13, false));

    UClass* taking = f.widgetClass("KeyTakingButton", "Extension.ButtonWindow",
                                   {{"ButtonActivated"}, {"VirtualKeyPressed", true}});
    UButtonWindow* taker = button(taking);
    f.root->setFocusWindow(taker);
    f.takeEvents();
    EXPECT_TRUE(taker->virtualKeyPressed(13, false));
    // A true answer from the script ends the key's handling: neither the click sound nor
    // ButtonActivated follows.
    EXPECT_EQ(f.takeEvents(), (Events{"KeyTakingButton0.VirtualKeyPressed(13, false)"}));
}

TEST_F(Buttons, AutoRepeatWaitsTheDelayThenRepeatsAtMostOncePerTickWhileInside) {
    UButtonWindow* plain = button();
    setRepeat(*plain, 0.5f, 0.25f);
    plain->mouseButtonPressed(5, 5, 1, 1);
    f.takeEvents();
    // With a delay of 0.5 and a rate of 0.25, the second tick reaches the delay and the fourth the
    // next repeat. The tick of 1.0 spans four repeats but sends one. The times are exact in
    // binary, so no rounding shifts a tick.
    const std::vector<std::pair<float, size_t>> ticks = {{0.25f, 0},  {0.25f, 1}, {0.125f, 0},
                                                         {0.125f, 1}, {1.0f, 1},  {0.25f, 1}};
    for (const auto& [seconds, expected] : ticks) {
        tickGui(seconds);
        EXPECT_EQ(activations(), expected) << "tick of " << seconds;
    }
    // Outside, the countdown stands still; back inside it goes on where it was.
    plain->mouseMoved(-1, 5);
    tickGui(5.0f);
    EXPECT_EQ(activations(), 0u);
    plain->mouseMoved(1, 5);
    // The tick is shorter than the rate but still activates. The 2.0 seconds spent inside made
    // seven activations due and four were sent, so the long tick's time is still owed.
    tickGui(0.125f);
    EXPECT_EQ(activations(), 1u);
    plain->mouseButtonReleased(1, 5, 1, 1);
    // A release inside normally activates, but not here, after the button has been repeating.
    EXPECT_EQ(activations(), 0u);
    tickGui(1.0f);
    EXPECT_EQ(activations(), 0u);
}

// The rate of 0.005 is taken as 0.1. The first tick uses up the delay of 0.0625 and activates; the
// next leaves 0.0375 of the 0.1, and the third passes it, which gives the pattern 1, 0, 1, 0, 1.
TEST_F(Buttons, ARepeatRateOfAlmostNothingRepeatsEveryTenthOfASecond) {
    UButtonWindow* plain = button();
    setRepeat(*plain, 0.0625f, 0.005f);
    plain->mouseButtonPressed(5, 5, 1, 1);
    f.takeEvents();
    std::vector<size_t> counts;
    for (int tick = 0; tick < 5; ++tick) {
        tickGui(0.0625f);
        counts.push_back(activations());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 0, 1, 0, 1}));
}

TEST_F(Buttons, ATogglesActivationFlipsItAndReportsTheChangeNotTheActivation) {
    UToggleWindow* flip = toggle();
    flip->activate(1);
    flip->activate(1);
    EXPECT_EQ(
        f.takeEvents(),
        (Events{"sound Click at None volume 1 pitch 1", "sound On at None volume 1 pitch 1",
                "NotingToggle0.ToggleChanged(NotingToggle0, true)", "sound Click at None volume 1 pitch 1",
                "sound Off at None volume 1 pitch 1", "NotingToggle0.ToggleChanged(NotingToggle0, false)"}));
    // The toggle is already off after two flips, so setting it off is no change and nothing is
    // noted.
    flip->setToggle(false);
    EXPECT_EQ(f.takeEvents(), Events{});
    // The quiet form changes both the state and the pressed look, but plays no sound and sends no
    // ToggleChanged.
    flip->setToggleQuietly(true);
    EXPECT_TRUE(flip->toggleState);
    EXPECT_TRUE(pressed(*flip));
    EXPECT_EQ(f.takeEvents(), Events{});
}

// The flip happens within the release, before the script hears of it, so a MouseButtonReleased
// handler already finds the new state.
TEST_F(Buttons, AToggleReleasedInsideChangesBeforeTheReleaseEventAndStaysPressedWhileOn) {
    UToggleWindow* flip = toggle();
    flip->mouseButtonPressed(5, 5, 1, 1);
    f.takeEvents();
    EXPECT_TRUE(flip->mouseButtonReleased(5, 5, 1, 1));
    EXPECT_EQ(f.takeEvents(),
              (Events{"sound Click at None volume 1 pitch 1", "sound On at None volume 1 pitch 1",
                      "NotingToggle0.ToggleChanged(NotingToggle0, true)",
                      "NotingToggle0.MouseButtonReleased(5, 5, 1, 1)"}));
    EXPECT_TRUE(pressed(*flip));
    flip->mouseButtonPressed(5, 5, 1, 1);
    flip->mouseMoved(50, 5);
    EXPECT_TRUE(pressed(*flip)); // on: pressed wherever the mouse is
    // 50 is outside the width of 40, so this release does not flip the toggle back and it stays
    // on.
    flip->mouseButtonReleased(50, 5, 1, 1);
    EXPECT_TRUE(flip->toggleState);
}

} // namespace
} // namespace hv::extension
