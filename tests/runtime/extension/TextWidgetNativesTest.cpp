// The natives of the text widget family, called through a real frame on the widgets.
#include "extension/widgets/TextWidgetNatives.h"
#include "core/Frame.h"
#include "extension/widgets/UButtonWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ButtonWindowFixture.h"
#include "runtime/extension/NativeCallTest.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace hv::extension {
namespace {

namespace t = offsets::TextWindow;
namespace b = offsets::ButtonWindow;
namespace cb = offsets::CheckboxWindow;
using Events = std::vector<std::string>;
using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using test::stringArg;

// The widgets are real ones under the button fixture's root, whose event list collects layout
// requests and sounds in the order they happen.
class TextWidgetNatives : public test::NativeCallTest {
protected:
    TextWidgetNatives() { registerTextWindowNatives(); }

    // For natives whose result does not matter. Arguments left off the end count as omitted and
    // take the native's defaults, which many tests here rely on.
    void call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        runVoid(on, native, args);
    }
    // W must be the C++ class behind the script class that is named. All widgets made here are 40
    // by 20.
    template <class W> W* make(const char* cls) { return f.make<W>(test::scriptClass(cls), 0, 0, 40, 20); }
    UTextWindow* textWindow() { return make<UTextWindow>("Extension.TextWindow"); }
    // The reconfiguration requests the root noted since the last look.
    size_t reconfigurations() {
        // Looking empties the whole event list, sounds included, so a test that needs other events
        // has to take them first.
        size_t count = 0;
        for (const std::string& event : f.takeEvents())
            count += event.find("ChildRequestedReconfiguration") != std::string::npos;
        return count;
    }

    test::ButtonWindowFixture f;
};

// Native 1550 sets the text and 1551 appends. A bar before another letter, or at the end, stays as
// it is.
TEST_F(TextWidgetNatives, SettingAndAppendingTurnBarNIntoANewlineAndReconfigureOnlyOnAChange) {
    UTextWindow* text = textWindow();
    call(text, 1550, {stringArg("one|ntwo|xthree")});
    EXPECT_EQ(*text->text(), "one\ntwo|xthree");
    EXPECT_EQ(reconfigurations(), 1u);
    // The comparison is with the converted text, so giving the same source again counts as no
    // change.
    call(text, 1550, {stringArg("one|ntwo|xthree")});
    EXPECT_EQ(reconfigurations(), 0u);
    call(text, 1551, {stringArg("|nfour|")});
    EXPECT_EQ(*text->text(), "one\ntwo|xthree\nfour|");
    EXPECT_EQ(reconfigurations(), 1u);
    call(text, 1551, {stringArg("")});
    EXPECT_EQ(reconfigurations(), 0u);
    EXPECT_EQ(run<std::string>(text, 1552, {}), "one\ntwo|xthree\nfour|");
    // The newlines count as one character each: 3 + 1 + 10 + 1 + 5 = 20.
    EXPECT_EQ(run<int32_t>(text, 1553, {}), 20);
    // A window that is no text window ignores the setter and answers the getters with an empty
    // string and 0.
    UWindow* plain = f.place(f.gc.windows.plainClass, 0, 0, 10, 10);
    call(plain, 1550, {stringArg("x")});
    EXPECT_EQ(run<std::string>(plain, 1552, {}), "");
    EXPECT_EQ(run<int32_t>(plain, 1553, {}), 0);
}

TEST_F(TextWidgetNatives, TheTextGivesTheAcceleratorAndDirtiesTheModalsTable) {
    UTextWindow* text = textWindow();
    namespace md = offsets::ModalWindow;
    // The letter behind the marker becomes the key in upper case: 'V' is 86. The modal's table is
    // marked as out of date because it was built from the old keys.
    call(text, 1550, {stringArg("Sa|&ve")});
    EXPECT_EQ(scriptValueAt<int32_t>(*text, offsets::Window::acceleratorKey), 86);
    EXPECT_TRUE(scriptBoolAt(*f.root, md::bDirtyAccelerators));
    // Nothing follows the marker, so there is no key, and the one from the text before is cleared.
    call(text, 1550, {stringArg("Save|&")});
    EXPECT_EQ(scriptValueAt<int32_t>(*text, offsets::Window::acceleratorKey), 0);

    // 1564 takes the key at once but leaves the modal's table alone.
    call(text, 1564, {boolArg(false)});
    EXPECT_EQ(scriptValueAt<int32_t>(*text, offsets::Window::acceleratorKey), 0);
    call(text, 1550, {stringArg("|&quit")});
    EXPECT_EQ(scriptValueAt<int32_t>(*text, offsets::Window::acceleratorKey), 0); // not the accelerator now
    // Cleared by hand, as the texts set above have marked the table; otherwise the last check
    // could not show that 1564 leaves it alone.
    setScriptValueAt(*f.root, md::bDirtyAccelerators, uint32_t{0});
    // Without an argument the flag counts as true, and the key is taken from the text that is
    // already there.
    call(text, 1564);
    EXPECT_EQ(scriptValueAt<int32_t>(*text, offsets::Window::acceleratorKey), 'Q');
    EXPECT_FALSE(scriptBoolAt(*f.root, md::bDirtyAccelerators));
}

// The range is cut to the text after its end is computed, so the wide sum matters: INT_MAX + 1 and
// 5 + INT_MAX would overflow 32 bits. A start of -5 with a count of 3 covers -5 to -2, which lies
// before the text and gives nothing, not "abc".
TEST_F(TextWidgetNatives, APartOfTheTextIsClampedInSixtyFourBits) {
    UTextWindow* text = textWindow();
    *text->text() = "abcdef";
    test::Bytecode part = var("Label");
    const std::vector<std::tuple<int32_t, int32_t, std::string>> cases = {
        {-5, 3, ""}, {4, 10, "ef"}, {1, 2, "bc"}, {2, -1, ""}, {INT_MAX, 1, ""}, {5, INT_MAX, "f"}};
    for (const auto& [start, count, expected] : cases) {
        // Old content in the out variable proves that it is overwritten even when the part is
        // empty.
        value<std::string>("Label") = "old";
        EXPECT_EQ(run<int32_t>(text, 1554, {intArg(start), intArg(count), part}),
                  static_cast<int32_t>(expected.size()))
            << start << ", " << count;
        EXPECT_EQ(value<std::string>("Label"), expected) << start << ", " << count;
    }
    value<std::string>("Label") = "old";
    // The root has no text, yet the out variable is still emptied, so a script does not go on with
    // an old value.
    EXPECT_EQ(run<int32_t>(f.root, 1554, {intArg(0), intArg(3), part}), 0);
    EXPECT_EQ(value<std::string>("Label"), "");
}

// Line bounds, minimum width and margins affect the preferred size, so each of these four calls
// asks for a new layout. Alignment moves the text within the same size and asks for none.
TEST_F(TextWidgetNatives, SizeSettersStoreAndReconfigure) {
    UTextWindow* text = textWindow();
    call(text, 1558, {intArg(2), intArg(5)});
    EXPECT_EQ(scriptValueAt<int32_t>(*text, t::MaxLines), 5);
    // Lifts both line bounds again by storing 0.
    call(text, 1561);
    EXPECT_EQ(scriptValueAt<int32_t>(*text, t::minLines), 0);
    EXPECT_EQ(scriptValueAt<int32_t>(*text, t::MaxLines), 0);
    call(text, 1562, {floatArg(70)});
    EXPECT_EQ(scriptValueAt<float>(*text, t::MinWidth), 70.0f);
    call(text, 1557, {floatArg(1), floatArg(2)});
    EXPECT_EQ(scriptValueAt<float>(*text, t::vMargin), 2.0f);
    EXPECT_EQ(reconfigurations(), 4u);
    call(text, 1556, {byteArg(2), byteArg(0)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*text, t::HAlign), 2);
    EXPECT_EQ(reconfigurations(), 0u);

    auto* large = make<ULargeTextWindow>("Extension.LargeTextWindow");
    // An omitted spacing is stored as 0.
    call(large, 1860);
    EXPECT_EQ(scriptValueAt<float>(*large, offsets::LargeTextWindow::vSpace), 0.0f);
    call(text, 1860, {floatArg(5)}); // a text window has no vSpace
    // The one request is from the large text window; the call on the plain text window stores
    // nothing and asks for nothing.
    EXPECT_EQ(reconfigurations(), 1u);
}

// The second call is made on an object that is no window and skips the volume, so it plays at
// volume 1. The first leaves out the pitch, which also becomes 1.
TEST_F(TextWidgetNatives, TheSoundNativePlaysForAWindowOrForNone) {
    UTextWindow* text = textWindow();
    call(text, 1921, {test::objectArg(f.clickSound), floatArg(0.5f)});
    call(thing, 1921, {test::objectArg(f.clickSound), test::skippedArg(), floatArg(2)});
    EXPECT_EQ(f.takeEvents(),
              (Events{"sound Click at None volume 0.5 pitch 1", "sound Click at None volume 1 pitch 2"}));
}

// Native 1590 activates with a given key and plays the click alone. Native 1598 goes through a
// press first, so both sounds are heard, press before click, and its omitted key is stored as 1.
TEST_F(TextWidgetNatives, ScriptActivationAndPressDifferInThePressSound) {
    auto* button = make<UButtonWindow>("Extension.ButtonWindow");
    call(button, 1590, {byteArg(13)});
    EXPECT_EQ(f.takeEvents(), (Events{"sound Click at None volume 1 pitch 1"}));
    EXPECT_EQ(scriptValueAt<uint8_t>(*button, b::lastInputKey), 13);
    call(button, 1598);
    EXPECT_EQ(f.takeEvents(),
              (Events{"sound Press at None volume 1 pitch 1", "sound Click at None volume 1 pitch 1"}));
    EXPECT_EQ(scriptValueAt<uint8_t>(*button, b::lastInputKey), 1);
}

// A skipped argument leaves its slot alone, so a script can replace one state without knowing the
// others.
TEST_F(TextWidgetNatives, StateTexturesAndColoursChangeOnlyWhereGiven) {
    auto* button = make<UButtonWindow>("Extension.ButtonWindow");
    button->textures[1] = f.gc.solid;
    call(button, 1592, {test::objectArg(f.gc.square), test::skippedArg(), test::objectArg(f.gc.square)});
    EXPECT_EQ(button->textures[0], f.gc.square);
    EXPECT_EQ(button->textures[1], f.gc.solid);
    EXPECT_EQ(button->textures[2], f.gc.square);
    // Calls without a single colour must not switch the button to custom colours.
    call(button, 1593);
    call(button, 1594);
    EXPECT_FALSE(button->customTileColors);
    EXPECT_FALSE(button->customTextColors);
    // One given colour switches on the custom text colours as a whole. Only slot 2 is written,
    // slot 0 keeps its empty value, and the tile colours have a flag of their own.
    call(button, 1594, {test::skippedArg(), test::skippedArg(), test::colourArg(1, 2, 3, 4)});
    EXPECT_FALSE(button->customTileColors);
    EXPECT_TRUE(button->customTextColors);
    EXPECT_EQ(button->textColors[2], (Color{1, 2, 3, 4}));
    EXPECT_EQ(button->textColors[0], Color{});
}

// The defaults 0.5 and 0.1 are stored where no positive delay is present, so a value that was set
// earlier survives later calls that omit it.
TEST_F(TextWidgetNatives, AutoRepeatFillsInOnlyDelaysThatAreNotPositive) {
    auto* button = make<UButtonWindow>("Extension.ButtonWindow");
    call(button, 1595);
    EXPECT_TRUE(scriptBoolAt(*button, b::bAutoRepeat));
    EXPECT_EQ(scriptValueAt<float>(*button, b::initialDelay), 0.5f);
    EXPECT_EQ(scriptValueAt<float>(*button, b::repeatRate), 0.1f);
    // Switching the repeat off still stores the given delay.
    call(button, 1595, {boolArg(false), floatArg(0.25f)});
    EXPECT_FALSE(scriptBoolAt(*button, b::bAutoRepeat));
    EXPECT_EQ(scriptValueAt<float>(*button, b::initialDelay), 0.25f);
    EXPECT_EQ(scriptValueAt<float>(*button, b::repeatRate), 0.1f);
    setScriptValueAt(*button, b::repeatRate, 0.3f);
    // Both delays are omitted and both are positive by now, so 0.25 and 0.3 stay.
    call(button, 1595, {boolArg(true), test::skippedArg()});
    EXPECT_EQ(scriptValueAt<float>(*button, b::initialDelay), 0.25f);
    EXPECT_EQ(scriptValueAt<float>(*button, b::repeatRate), 0.3f);
    call(button, 1596);
    EXPECT_TRUE(scriptBoolAt(*button, b::bEnableRightMouseClick));
    // The skipped press sound keeps the fixture's, while the click sound is replaced.
    call(button, 1597, {test::skippedArg(), test::objectArg(f.onSound)});
    EXPECT_EQ(scriptValueAt<UObject*>(*button, b::pressSound), f.pressSound);
    EXPECT_EQ(scriptValueAt<UObject*>(*button, b::clickSound), f.onSound);
}

// Native 1610 flips the state, 1611 sets it and 1612 reads it.
TEST_F(TextWidgetNatives, ToggleNativesFlipSetAndReadTheState) {
    auto* toggle = make<UToggleWindow>("Extension.ToggleWindow");
    call(toggle, 1610);
    EXPECT_TRUE(run<uint32_t>(toggle, 1612, {}));
    // The toggle is already on, so this changes nothing and plays nothing: the events below hold
    // one sound for the flip and one for switching off.
    call(toggle, 1611, {boolArg(true)});
    call(toggle, 1611, {boolArg(false)});
    EXPECT_EQ(f.takeEvents(),
              (Events{"sound On at None volume 1 pitch 1", "sound Off at None volume 1 pitch 1"}));
    EXPECT_FALSE(run<uint32_t>(toggle, 1612, {}));
    // A window that is no toggle reads as off.
    EXPECT_FALSE(run<uint32_t>(textWindow(), 1612, {}));
}

TEST_F(TextWidgetNatives, CheckboxNativesSetTheBoxAndOnlyItsTexturesReconfigure) {
    auto* box = make<UCheckboxWindow>("Extension.CheckboxWindow");
    // The skipped arguments leave their properties alone. The texture settings determine the room
    // that the box needs, hence the request for a new layout.
    call(box, 1840, {test::skippedArg(), test::objectArg(f.gc.solid), test::skippedArg(), floatArg(12)});
    EXPECT_EQ(scriptValueAt<UObject*>(*box, cb::toggleOn), f.gc.solid);
    EXPECT_EQ(scriptValueAt<float>(*box, cb::textureHeight), 12.0f);
    EXPECT_EQ(reconfigurations(), 1u);
    call(box, 1841, {floatArg(7)});
    // The omitted flag counts as true and puts the box on the right.
    call(box, 1842);
    call(box, 1843, {byteArg(4)});
    call(box, 1844, {test::colourArg(9, 8, 7, 6)});
    // Covers the four calls above together: spacing, side, style and colour are stored without
    // asking for a new layout.
    EXPECT_EQ(reconfigurations(), 0u);
    EXPECT_EQ(scriptValueAt<float>(*box, cb::checkboxSpacing), 7.0f);
    EXPECT_TRUE(scriptBoolAt(*box, cb::bRightSide));
    EXPECT_EQ(scriptValueAt<uint8_t>(*box, cb::checkboxStyle), 4);
    EXPECT_EQ(scriptValueAt<Color>(*box, cb::checkboxColor), (Color{9, 8, 7, 6}));
}

} // namespace
} // namespace hv::extension
