// Scale managers: stacking and stretching their children, stepping the scale for the buttons, greying the
// buttons at the ends and keeping the value field's text.
#include "core/ScriptValues.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/UScaleManagerWindow.h"
#include "extension/widgets/UScaleWindow.h"
#include "extension/widgets/UTextWindow.h"
#include "runtime/extension/ScaleWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace m = offsets::ScaleManagerWindow;
namespace s = offsets::ScaleWindow;
namespace w = offsets::Window;
using Events = std::vector<std::string>;
using test::played;

// Compared with ==, so the floats must match exactly. The expected boxes use only whole numbers
// and halves, which a float holds without rounding.
struct Box {
    float x, y, w, h;
    bool operator==(const Box&) const = default;
};
Box boxOf(const UWindow& window) {
    return {window.x(), window.y(), window.width(), window.height()};
}
// GoogleTest finds this through the namespace of its argument and prints both boxes when a
// comparison fails, so it has to stay in the same namespace as Box.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
}

class ScaleManagers : public ::testing::Test {
protected:
    // Writes straight into the manager's storage, past the setter natives, so a test has to call
    // configurationChanged itself to see the effect. The cast stores the pointer as a UObject*,
    // whatever window class is passed.
    void setRef(std::uint64_t offset, UWindow* window) {
        setScriptValueAt(*manager, offset, static_cast<UObject*>(window));
    }
    void setFlag(std::uint64_t offset, bool on) {
        setScriptValueAt(*manager, offset, uint32_t{on ? 1u : 0u});
    }
    void setFloat(std::uint64_t offset, float value) { setScriptValueAt(*manager, offset, value); }
    // Three sized children in a row, the middle one the scale; margins 2 across, spacing 1.
    std::vector<test::SizedWindow*> row(float a, float b, float c) {
        // A braced list is evaluated left to right, so the children are made, and later stacked,
        // in the order a, b, c.
        std::vector<test::SizedWindow*> children{f.containers.sized(manager, a, 8),
                                                 f.containers.sized(manager, b, 8),
                                                 f.containers.sized(manager, c, 8)};
        setRef(m::Scale, children[1]);
        setFlag(m::bStretchScaleField, true);
        setFloat(m::marginWidth, 2);
        setFloat(m::Spacing, 1);
        return children;
    }
    // Taking the events also empties the list, so a count covers only the time since the last take
    // and drops the other events noted in it.
    size_t reconfigurations() {
        size_t count = 0;
        for (const std::string& event : f.takeEvents())
            count += event.find("ChildRequestedReconfiguration") != std::string::npos;
        return count;
    }

    // Members are built in the order declared: noting needs f, and manager needs both.
    test::ScaleWindowFixture f;
    UClass* noting = f.noting("NotingManager", "Extension.ScaleManagerWindow",
                              {{"ScalePositionChanged"}, {"ButtonActivated"}});
    UScaleManagerWindow* manager = f.containers.make<UScaleManagerWindow>(noting, f.root(), 0, 0, 100, 20);
};

// Alignment 1 centres: a child 8 high in the manager's 20 comes to y (20 - 8) / 2 = 6, as the
// layout tests below expect.
TEST_F(ScaleManagers, InitWindowSetsTheStretchAndAlignmentDefaults) {
    EXPECT_TRUE(scriptBoolAt(*manager, m::bStretchValueField));
    EXPECT_FALSE(scriptBoolAt(*manager, m::bStretchScaleField));
    EXPECT_EQ(scriptValueAt<uint8_t>(*manager, m::childHAlign), 1);
    EXPECT_EQ(scriptValueAt<uint8_t>(*manager, m::childVAlign), 1);
}

TEST_F(ScaleManagers, TheScaleTakesTheFreeLengthOfTheRow) {
    auto children = row(10, 20, 10);
    manager->configurationChanged();
    // Before stretching at 2, 13 and 34; the free length 98 - 44 = 54 goes to the scale. Centred across.
    EXPECT_EQ(boxOf(*children[0]), (Box{2, 6, 10, 8}));
    // The scale grows from 20 to 20 + 54 = 74, which moves the last child to 13 + 74 + 1 = 88 and
    // ends it at 98, the far margin.
    EXPECT_EQ(boxOf(*children[1]), (Box{13, 6, 74, 8}));
    EXPECT_EQ(boxOf(*children[2]), (Box{88, 6, 10, 8}));

    // Too long: the scale shrinks by the excess of 26.
    children[1]->preferredWidth = 100;
    // The row is now 2 + 10 + 1 + 100 + 1 + 10 = 124 long and has to end at 98. The scale gives up
    // the difference and lands on the same 74 as before.
    manager->configurationChanged();
    EXPECT_EQ(boxOf(*children[1]), (Box{13, 6, 74, 8}));
    EXPECT_EQ(boxOf(*children[2]), (Box{88, 6, 10, 8}));

    // A scale that is not the manager's own child is not stretched.
    setRef(m::Scale, f.containers.sized(f.root(), 20, 8));
    children[1]->preferredWidth = 20;
    manager->configurationChanged();
    EXPECT_EQ(boxOf(*children[1]), (Box{13, 6, 20, 8}));
}

TEST_F(ScaleManagers, ScaleAndValueFieldShareTheFreeLength) {
    auto children = row(10, 20, 10);
    // Naming the field is enough, as bStretchValueField is on by default. The free 54 is split
    // evenly: the scale gets 20 + 27 = 47, the field 10 + 27 = 37, starting at 13 + 47 + 1 = 61.
    setRef(m::valueField, children[2]);
    manager->configurationChanged();
    EXPECT_EQ(boxOf(*children[1]), (Box{13, 6, 47, 8}));
    EXPECT_EQ(boxOf(*children[2]), (Box{61, 6, 37, 8}));
    // Hidden children take no place.
    setScriptValueAt(*children[0], w::bIsVisible, uint32_t{0});
    // The hidden child's spacing goes with it: the row ends at 2 + 20 + 1 + 10 = 33, so 65 is free
    // and each of the two gets 32.5.
    manager->configurationChanged();
    EXPECT_EQ(boxOf(*children[1]), (Box{2, 6, 52.5f, 8}));
    EXPECT_EQ(boxOf(*children[2]), (Box{55.5f, 6, 42.5f, 8}));
}

TEST_F(ScaleManagers, ChildrenAlignAcrossTheAxis) {
    auto children = row(10, 20, 10);
    setFloat(m::marginHeight, 2);
    struct Case {
        uint8_t align;
        float y, h;
    };
    // The margins leave y 2 to 18. Alignment 0 keeps the child at the near margin, 2 ends it at
    // the far one (18 - 8 = 10) and 3 fills all 16. A value with no meaning of its own, 9,
    // centres: 2 + (16 - 8) / 2 = 6.
    for (const Case& c : {Case{0, 2, 8}, Case{2, 10, 8}, Case{3, 2, 16}, Case{9, 6, 8}}) {
        setScriptValueAt(*manager, m::childVAlign, c.align);
        manager->configurationChanged();
        // Converted to int because a uint8_t would be printed as a character.
        EXPECT_EQ(children[0]->y(), c.y) << int{c.align};
        EXPECT_EQ(children[0]->height(), c.h) << int{c.align};
    }
    // A column stacks down and aligns across with childHAlign: 20 wide in 100 at the end is x 78.
    setScriptValueAt(*manager, m::orientation, uint8_t{1});
    setScriptValueAt(*manager, m::childHAlign, uint8_t{2});
    // Down the column the children end at 2 + 8 + 1 + 8 + 1 + 8 = 28, and 98 - 28 = 70 is free, so
    // the scale becomes 8 + 70 = 78 high.
    manager->height() = 100.0f;
    manager->configurationChanged();
    EXPECT_EQ(boxOf(*children[0]), (Box{88, 2, 10, 8}));
    EXPECT_EQ(boxOf(*children[1]), (Box{78, 11, 20, 78}));
    EXPECT_EQ(boxOf(*children[2]), (Box{88, 90, 10, 8}));
}

TEST_F(ScaleManagers, PreferredSizeSumsAlongTheAxisWithSpacingAndMargins) {
    row(10, 20, 10);
    setFloat(m::marginHeight, 3);
    float width = 0.0f;
    float height = 500.0f;
    // Both values are overwritten, the 500 passed in included. The width is 2 + 10 + 1 + 20 + 1 +
    // 10 + 2 = 46, the height the tallest child plus two margins, 8 + 6 = 14.
    manager->parentRequestedPreferredSize(false, width, true, height);
    EXPECT_EQ(width, 46.0f);
    EXPECT_EQ(height, 14.0f);
    setScriptValueAt(*manager, m::orientation, uint8_t{1});
    // The axes swap: the widest child gives 20 + 2 x 2 = 24, and the stack 3 + 8 + 1 + 8 + 1 + 8 +
    // 3 = 32.
    manager->parentRequestedPreferredSize(false, width, false, height);
    EXPECT_EQ(width, 24.0f);
    EXPECT_EQ(height, 32.0f);
}

class ManagedScales : public ScaleManagers {
protected:
    // The body runs after the member initialisers below, so the four windows already exist when
    // they are stored. The final take drops the events their making caused.
    ManagedScales() {
        setRef(m::decButton, dec);
        setRef(m::Scale, scale);
        setRef(m::incButton, inc);
        setRef(m::valueField, field);
        f.takeEvents();
    }
    UClass* buttonClass = test::scriptClass("Extension.ButtonWindow");
    UWindow* dec = f.containers.make<UWindow>(buttonClass, manager, 0, 0, 10, 10);
    UScaleWindow* scale = f.scale(manager, 0, 0, 50, 10);
    UWindow* inc = f.containers.make<UWindow>(buttonClass, manager, 0, 0, 10, 10);
    UTextWindow* field =
        f.containers.make<UTextWindow>(test::scriptClass("Extension.TextWindow"), manager, 0, 0, 20, 10);
};

TEST_F(ManagedScales, TheButtonsStepTheScaleWithoutAScriptEvent) {
    setScriptValueAt(*scale, s::thumbStep, 3);
    EXPECT_TRUE(manager->buttonActivated(inc));
    EXPECT_EQ(scale->position(), 3);
    EXPECT_TRUE(manager->buttonActivated(dec));
    EXPECT_EQ(scale->position(), 0);
    // At the last position the increment still clicks and sends a final event.
    setScriptValueAt(*scale, s::currentPos, 9);
    // The position was written directly, so the field's text is brought into line first. Otherwise
    // the click could change the text and add a layout request to the events checked below.
    manager->updateValueField();
    f.takeEvents();
    EXPECT_TRUE(manager->buttonActivated(inc));
    EXPECT_EQ(scale->position(), 9);
    // The exact list also shows that ButtonActivated did not reach the script. The value is 1
    // because 9 is the last of the ten positions.
    EXPECT_EQ(f.takeEvents(),
              (Events{played("Click"), "NotingManager0.ScalePositionChanged(ScaleWindow0, 9, 1, true)"}));
    // Another button goes to the script.
    EXPECT_FALSE(manager->buttonActivated(field));
    EXPECT_EQ(f.takeEvents(), (Events{"NotingManager0.ButtonActivated(TextWindow0)"}));
}

TEST_F(ManagedScales, TheButtonsAreGreyedAtTheEndsOfTheRange) {
    // Starting away from 0 makes the step to the first position a real move.
    setScriptValueAt(*scale, s::currentPos, 5);
    scale->stepPosition(scaleStep::first);
    EXPECT_FALSE(dec->isSensitive());
    EXPECT_TRUE(inc->isSensitive());
    scale->stepPosition(scaleStep::forward);
    EXPECT_TRUE(dec->isSensitive());
    scale->stepPosition(scaleStep::last);
    EXPECT_FALSE(inc->isSensitive());
    // In span mode the last position is where position + span reaches the count.
    scale->setSpan(4);
    // The span held the position to 10 - 4 = 6. One back is 5, and 5 + 4 = 9 leaves room to go on;
    // forward again reaches 6 + 4 = 10.
    scale->stepPosition(scaleStep::back);
    EXPECT_TRUE(inc->isSensitive());
    scale->stepPosition(scaleStep::forward);
    EXPECT_EQ(scale->position(), 6);
    EXPECT_FALSE(inc->isSensitive());
}

TEST_F(ManagedScales, AnAttributesHandlerThatAnswersStillLeavesTheButtonsSet) {
    UClass* answering =
        f.noting("AnsweringManager", "Extension.ScaleManagerWindow", {{"ScaleAttributesChanged", true}});
    auto* own = f.containers.make<UScaleManagerWindow>(answering, f.root(), 0, 0, 100, 20);
    UWindow* ownDec = f.containers.make<UWindow>(buttonClass, own, 0, 0, 10, 10);
    UScaleWindow* ownScale = f.scale(own, 0, 0, 50, 10);
    setScriptValueAt(*own, m::decButton, static_cast<UObject*>(ownDec));
    setScriptValueAt(*own, m::Scale, static_cast<UObject*>(ownScale));
    // The scale stands at 4 while the call below reports 0. The decrement button is greyed all the
    // same, so the buttons follow the reported tick and not the stored position.
    setScriptValueAt(*ownScale, s::currentPos, 4);
    f.takeEvents();
    EXPECT_TRUE(own->scaleAttributesChanged(ownScale, 0, 1, 10));
    EXPECT_FALSE(ownDec->isSensitive());
    EXPECT_EQ(f.takeEvents(), (Events{"AnsweringManager0.ScaleAttributesChanged(ScaleWindow1, 0, 1, 10)"}));
    // Another scale's attributes leave the buttons alone.
    EXPECT_TRUE(own->scaleAttributesChanged(scale, 5, 1, 10));
    EXPECT_FALSE(ownDec->isSensitive());
}

TEST_F(ManagedScales, TheValueFieldFollowsPositionEventsAndChangesOnlyOnADifference) {
    scale->enumText = {"zero", "one"};
    *field->text() = "zero";
    manager->updateValueField();
    EXPECT_EQ(reconfigurations(), 0u);
    // Moves to position 1, whose entry differs from the text shown, so the field is rewritten and
    // asks once for a layout.
    scale->stepPosition(scaleStep::forward);
    EXPECT_EQ(field->textValue(), "one");
    EXPECT_EQ(reconfigurations(), 1u);
    // Span-mode scales report ranges, which the manager does not follow.
    scale->setSpan(2);
    scale->stepPosition(scaleStep::first);
    EXPECT_EQ(field->textValue(), "one");
    // A configuration brings it up to date.
    manager->configurationChanged();
    EXPECT_EQ(field->textValue(), "zero");
}

} // namespace
} // namespace hv::extension
