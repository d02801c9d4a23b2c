// Radio boxes (one toggle on among the descendants, their size and layout) and border windows (children
// inside the margins, their size, the nine-part border).
#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UBorderWindow.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/URadioBoxWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ContainerWindowFixture.h"
#include "runtime/extension/WindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hv::extension {
namespace {

namespace rb = offsets::RadioBoxWindow;
namespace bd = offsets::BorderWindow;
using Events = std::vector<std::string>;

// Windows get generated names, so the expected events are built from the name of the object.
std::string nameOf(const UObject* object) {
    return test::WindowFixture::nameOf(object);
}

class RadioBoxes : public ::testing::Test {
protected:
    UToggleWindow* toggle(UWindow* parent, bool on = false) {
        auto* made = f.make<UToggleWindow>(test::scriptClass("Extension.ToggleWindow"), parent, 0, 0, 20, 10);
        // Set quietly so that the box does not hear of it. That lets a test start with several
        // toggles on at once, a state the box would otherwise undo.
        made->setToggleQuietly(on);
        return made;
    }
    UObject* selection() const { return scriptValueAt<UObject*>(*box, rb::currentSelection); }

    test::ContainerWindowFixture f;
    // The script class records ToggleChanged and answers true. It has to be declared before box,
    // which is created from it.
    UClass* noting = f.handlers("NotingRadio", "Extension.RadioBoxWindow", {{"ToggleChanged", true}});
    URadioBoxWindow* box = f.make<URadioBoxWindow>(noting, f.buttons.root, 0, 0, 80, 60);
};

TEST_F(RadioBoxes, SwitchingOneOnSwitchesTheOthersOffQuietlyWithOneEvent) {
    // Two toggles start on, so the switch has to clear both and not just the first one found. The
    // single event expected below names the toggle that was switched on; the two switched off send
    // none.
    UToggleWindow* first = toggle(box, true);
    UToggleWindow* second = toggle(box);
    UToggleWindow* third = toggle(box, true);
    f.takeEvents();
    second->setToggle(true);
    EXPECT_FALSE(first->toggleState);
    EXPECT_TRUE(second->toggleState);
    EXPECT_FALSE(third->toggleState);
    EXPECT_EQ(selection(), second);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingRadio0.ToggleChanged(" + nameOf(second) + ", true)"}));
}

TEST_F(RadioBoxes, OneCheckKeepsTheSelectionOnWhileWithoutItTheScriptAnswers) {
    toggle(box);
    UToggleWindow* chosen = toggle(box);
    chosen->setToggle(true);
    setScriptValueAt(*box, rb::bOneCheck, uint32_t{1});
    f.takeEvents();
    // With bOneCheck set, switching off the selected toggle is undone: it ends up on again and the
    // script hears nothing.
    chosen->setToggle(false);
    EXPECT_TRUE(chosen->toggleState);
    EXPECT_EQ(f.takeEvents(), Events{});
    setScriptValueAt(*box, rb::bOneCheck, uint32_t{0});
    chosen->setToggle(false);
    EXPECT_FALSE(chosen->toggleState);
    // currentSelection still names the toggle although it is now off. It tells which toggle
    // changed last, so selectedToggle() is the one to ask whether a toggle is on.
    EXPECT_EQ(selection(), chosen);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingRadio0.ToggleChanged(" + nameOf(chosen) + ", false)"}));
}

TEST_F(RadioBoxes, NestedTogglesAreReachedAndTheLastChildIsExaminedFirst) {
    UToggleWindow* near = toggle(box, true);
    UWindow* outer = f.make<UWindow>(f.buttons.gc.windows.plainClass, box, 0, 0, 80, 60);
    UWindow* inner = f.make<UWindow>(f.buttons.gc.windows.plainClass, outer, 0, 0, 80, 60);
    UToggleWindow* deep = toggle(inner, true);
    // Both near and deep are on. The search begins at the last child, outer, and goes down two
    // plain windows to deep before it would come to near.
    EXPECT_EQ(box->selectedToggle(), deep);
    UToggleWindow* other = toggle(box);
    other->setToggle(true);
    EXPECT_FALSE(near->toggleState);
    EXPECT_FALSE(deep->toggleState);
    EXPECT_EQ(box->selectedToggle(), other);
    other->setToggleQuietly(false);
    // The answer follows the present state of the toggles, so even a quiet switch-off leaves no
    // selected toggle.
    EXPECT_EQ(box->selectedToggle(), nullptr);
}

// The window is passed on to the script and the answer of the script comes back, but
// currentSelection stays empty because it is not a toggle.
TEST_F(RadioBoxes, AChangeFromAWindowThatIsNoToggleIsTheScriptsAlone) {
    UWindow* plain = f.make<UWindow>(f.buttons.gc.windows.plainClass, box, 0, 0, 10, 10);
    f.takeEvents();
    EXPECT_TRUE(box->toggleChanged(plain, true));
    EXPECT_EQ(selection(), nullptr);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingRadio0.ToggleChanged(" + nameOf(plain) + ", true)"}));
}

TEST_F(RadioBoxes, TheSizeIsTheLargestChildsAndEveryChildCoversTheBox) {
    float w = 50, h = 40;
    box->parentRequestedPreferredSize(true, w, true, h);
    // Without a visible child the result is 0 by 0, even though both sizes were passed in as
    // known.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0f, 0.0f)); // no visible child
    test::SizedWindow* wide = f.sized(box, 30, 20);
    test::SizedWindow* tall = f.sized(box, 10, 40);
    w = 50, h = 45;
    box->parentRequestedPreferredSize(true, w, true, h);
    // Known sizes come back as given, although the children ask for no more than 30 by 40.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(50.0f, 45.0f));
    box->parentRequestedPreferredSize(false, w, false, h);
    // Each direction takes its own maximum: the width 30 comes from the first child, the height 40
    // from the second.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(30.0f, 40.0f));
    // A negative known width is returned as 0, but the children are asked with the raw -5.
    w = -5;
    box->parentRequestedPreferredSize(true, w, false, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(0.0f, 40.0f));
    EXPECT_EQ(tall->givenWidth, -5.0f);
    // The layout ignores the preferred sizes: each child gets the full 80 by 60 of the box, placed
    // at 0, 0.
    box->configurationChanged();
    EXPECT_EQ((std::vector<float>{wide->x(), wide->y(), wide->width(), wide->height()}),
              (std::vector<float>{0, 0, 80, 60}));
    EXPECT_EQ(tall->width(), 80.0f);
}

// A border window of 100 by 50 at 10, 20, whose script class records the three events and answers
// true to a child's request. The margins are written straight into the script values, so nothing
// is laid out again until a test calls for it.
class BorderWindows : public ::testing::Test {
protected:
    void setMargins(float m) {
        for (std::uint64_t offset :
             {bd::childLeftMargin, bd::childRightMargin, bd::childTopMargin, bd::childBottomMargin})
            setScriptValueAt(*border, offset, m);
    }

    test::ContainerWindowFixture f;
    UClass* noting =
        f.handlers("NotingBorder", "Extension.BorderWindow",
                   {{"ConfigurationChanged"}, {"DrawWindow"}, {"ChildRequestedReconfiguration", true}});
    UBorderWindow* border = f.make<UBorderWindow>(noting, f.buttons.root, 10, 20, 100, 50);
};

TEST_F(BorderWindows, ChildrenAreLaidOutInsideTheMarginsThenTheScriptHears) {
    test::SizedWindow* child = f.sized(border, 30, 20);
    setMargins(5);
    f.takeEvents();
    border->configurationChanged();
    // The width is 100 - 5 - 5 = 90 and the height 50 - 5 - 5 = 40, starting at the left and top
    // margins.
    EXPECT_EQ((std::vector<float>{child->x(), child->y(), child->width(), child->height()}),
              (std::vector<float>{5, 5, 90, 40}));
    EXPECT_EQ(f.takeEvents(), Events{"NotingBorder0.ConfigurationChanged()"});
    // Margins larger than the window would leave 100 - 120 = -20 by 50 - 120 = -70; both are held
    // at 0.
    setMargins(60);
    border->configurationChanged();
    EXPECT_EQ(child->width(), 0.0f);
    EXPECT_EQ(child->height(), 0.0f);
}

TEST_F(BorderWindows, ThePreferredSizeAddsTheMarginsToTheChildren) {
    test::SizedWindow* child = f.sized(border, 30, 20);
    // Four different margins, so that a mixed-up side changes the sums: 30 + 4 + 6 = 40 wide and
    // 20 + 1 + 2 = 23 high.
    setScriptValueAt(*border, bd::childLeftMargin, 4.0f);
    setScriptValueAt(*border, bd::childRightMargin, 6.0f);
    setScriptValueAt(*border, bd::childTopMargin, 1.0f);
    setScriptValueAt(*border, bd::childBottomMargin, 2.0f);
    float w = 0, h = 0;
    border->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(40.0f, 23.0f));
    w = 50;
    border->parentRequestedPreferredSize(true, w, false, h);
    // A known width is passed on less the side margins, 50 - 10 = 40, while the caller gets its 50
    // back.
    EXPECT_EQ(child->givenWidth, 40.0f);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(50.0f, 23.0f));
    w = 5;
    border->parentRequestedPreferredSize(true, w, false, h);
    // 5 - 10 would be negative, so the child is offered 0. The radio box differs here and hands a
    // negative width on unchanged.
    EXPECT_EQ(child->givenWidth, 0.0f);
}

TEST_F(BorderWindows, AChildsRequestMarksTheBorderAndTheScriptAnswers) {
    test::SizedWindow* child = f.sized(border, 30, 20);
    // Cleared first, so that the flag found set afterwards can only come from the request.
    setScriptValueAt(*border, offsets::Window::bNeedsReconfigure, uint32_t{0});
    f.takeEvents();
    EXPECT_TRUE(border->childRequestedReconfiguration(child));
    EXPECT_TRUE(scriptBoolAt(*border, offsets::Window::bNeedsReconfigure));
    EXPECT_EQ(f.takeEvents(), Events{"NotingBorder0.ChildRequestedReconfiguration(" + nameOf(child) + ")"});
}

TEST_F(BorderWindows, DrawsBackgroundThenBorderInItsStyleThenTheScriptAndResetsTheGC) {
    UGC* gc = f.buttons.gc.gc;
    // The origin 10, 20 is where the border sits in its parent, and it comes back as the first two
    // values of the border piece drawn below.
    gc->resetFromWindow(border, 10, 20);
    setScriptValueAt<UObject*>(*border, offsets::Window::Background, f.buttons.gc.solid);
    setScriptValueAt(*border, offsets::Window::bDrawRawBackground, uint32_t{1});
    f.takeEvents();
    f.buttons.gc.canvas.calls.clear();
    border->draw(gc);
    EXPECT_EQ(f.buttons.gc.canvas.calls.size(), 1u); // no border pieces: the background only
    EXPECT_EQ(f.takeEvents(), Events{"NotingBorder0.DrawWindow(" + nameOf(gc) + ")"});

    // One corner piece is enough: it adds exactly one call after the background, which makes the
    // order and the style easy to check.
    setScriptValueAt<UObject*>(*border, bd::borderTopLeft, f.buttons.gc.square);
    setScriptValueAt(*border, bd::borderStyle, uint8_t{3});
    setScriptValueAt(*border, bd::bSmoothBorder, uint32_t{1});
    setScriptValueAt(*border, offsets::Window::tileColor, Color{255, 0, 0, 255});
    f.buttons.gc.canvas.calls.clear();
    border->draw(gc);
    const auto& calls = f.buttons.gc.canvas.calls;
    // An assertion that ends the test, because the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texture, f.buttons.gc.solid);
    EXPECT_EQ(calls[1].texture, f.buttons.gc.square);
    EXPECT_EQ(calls[1].values, (std::vector<float>{10, 20, 16, 16, 0, 0, 16, 16}));
    EXPECT_EQ(calls[1].style, 3);
    EXPECT_TRUE(calls[1].smooth);
    // The tile color is pure red, so a green part of 0 shows that the border was tinted with it.
    EXPECT_EQ(calls[1].color.g, 0.0f);
    // The style and the smoothing were changed for the border and must not carry over to whatever
    // is drawn next with the same GC.
    EXPECT_EQ(scriptValueAt<uint8_t>(*gc, offsets::GC::Style), 1); // reset afterwards
    EXPECT_FALSE(scriptBoolAt(*gc, offsets::GC::bSmoothed));
    // Style 0 draws as normal.
    setScriptValueAt(*border, bd::borderStyle, uint8_t{0});
    f.buttons.gc.canvas.calls.clear();
    border->draw(gc);
    EXPECT_EQ(f.buttons.gc.canvas.calls[1].style, 1);
}

} // namespace
} // namespace hv::extension
