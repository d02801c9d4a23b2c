// The natives of the scale and scale manager windows, called through a real frame.
#include "core/ScriptValues.h"
#include "extension/WindowResources.h"
#include "extension/widgets/ScaleWidgetNatives.h"
#include "extension/widgets/UScaleManagerWindow.h"
#include "extension/widgets/UScaleWindow.h"
#include "extension/widgets/UTextWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/NativeCallTest.h"
#include "runtime/extension/ScaleWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace s = offsets::ScaleWindow;
namespace m = offsets::ScaleManagerWindow;
namespace w = offsets::Window;
using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using test::objectArg;
using test::skippedArg;
using test::stringArg;
using Events = std::vector<std::string>;
using test::played;

TEST(ScaleNativePlan, TheRegistrarAddsExactlyItsNumbers) {
    // Starts from an empty table, so what is found afterwards was put there by this registrar
    // alone.
    vmGlobals() = VmGlobals();
    nativeTableChanged();
    registerScaleWindowNatives();
    std::set<int32_t> expected;
    for (int32_t n = 1620; n <= 1653; ++n)
        expected.insert(n);
    for (int32_t n = 1660; n <= 1668; ++n)
        expected.insert(n);
    std::set<int32_t> registered;
    // Looks through the whole table, so a native registered under a wrong number fails the test as
    // surely as one left out. The numbers are 1620 to 1653 (34) and 1660 to 1668 (9); the gap
    // between them must stay empty.
    for (int32_t i = 0; i < nativeSlotCount; ++i)
        if (vmGlobals().natives[i] != nullptr)
            registered.insert(i);
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(expected.size(), 43u);
}

class ScaleNatives : public test::NativeCallTest {
protected:
    // GoogleTest builds a new fixture for each test, so the natives are registered again before
    // every one of them.
    ScaleNatives() { registerScaleWindowNatives(); }

    void call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        runVoid(on, native, args);
    }
    // The requests to lay out again that reached the root, since the last look; the other events are dropped.
    size_t reconfigurations() {
        size_t count = 0;
        for (const std::string& event : f.takeEvents())
            count += event.find("ChildRequestedReconfiguration") != std::string::npos;
        return count;
    }
    float at(std::uint64_t offset) const { return scriptValueAt<float>(*scale, offset); }
    int32_t intAt(std::uint64_t offset) const { return scriptValueAt<int32_t>(*scale, offset); }

    test::ScaleWindowFixture f;
    // Its handlers note the event and answer false. ScalePositionChanged, ScaleRangeChanged and
    // ScaleAttributesChanged are all noted, so a list compared whole also proves that none of the
    // others was sent.
    UScaleWindow* scale =
        f.scale(f.noting("NotingScale", "Extension.ScaleWindow",
                         {{"ScalePositionChanged"}, {"ScaleRangeChanged"}, {"ScaleAttributesChanged"}}),
                f.root(), 0, 0, 120, 20);
    // A window that is not a scale, for checking what the natives do when called on the wrong
    // class.
    UWindow* plain =
        f.containers.make<UWindow>(f.containers.buttons.gc.windows.plainClass, f.root(), 0, 0, 10, 10);
};

TEST_F(ScaleNatives, PositionCountIsAtLeastOneAndClampsThePosition) {
    setScriptValueAt(*scale, s::currentPos, 8);
    // A count of -4 is held to 1, which leaves 0 as the only position, so 8 is clamped to it. The
    // move is reported first, then the new attributes: tick 0, span 1, count 1.
    call(scale, 1636, {intArg(-4)});
    EXPECT_EQ(scale->positionCount(), 1);
    EXPECT_EQ(scale->position(), 0);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScalePositionChanged(NotingScale0, 0, 0, true)",
                                      "NotingScale0.ScaleAttributesChanged(NotingScale0, 0, 1, 1)"}));
    // The count is already 1, so nothing is reported.
    call(scale, 1636, {intArg(1)});
    EXPECT_EQ(f.takeEvents(), Events{});
    EXPECT_EQ(run<int32_t>(scale, 1637, {}), 1);
    // On a window that is not a scale the getter answers 0, a count that no scale can have.
    EXPECT_EQ(run<int32_t>(plain, 1637, {}), 0);
}

TEST_F(ScaleNatives, ThumbSpanTurnsSpanModeAndTheRepeatedThumbOnTogether) {
    setScriptValueAt(*scale, s::currentPos, 9);
    // With ten positions and a span of 4 the last start is 10 - 4 = 6, so the thumb is pulled back
    // from 9.
    call(scale, 1638, {intArg(4)});
    EXPECT_TRUE(scriptBoolAt(*scale, s::bSpanThumb));
    EXPECT_TRUE(scriptBoolAt(*scale, s::bRepeatThumbTexture));
    EXPECT_EQ(scale->position(), 6);
    EXPECT_EQ(run<int32_t>(scale, 1639, {}), 4);
    f.takeEvents();
    // The same span again changes nothing and stays silent.
    call(scale, 1638, {intArg(4)});
    EXPECT_EQ(f.takeEvents(), Events{});
    // Left out, the span is 0: both off, S kept, and the attributes reported even without a move.
    call(scale, 1638, {});
    EXPECT_FALSE(scriptBoolAt(*scale, s::bSpanThumb));
    EXPECT_FALSE(scriptBoolAt(*scale, s::bRepeatThumbTexture));
    EXPECT_EQ(scale->span(), 4);
    // The native answers 0 outside span mode, although span() still holds the 4 and the event
    // carries it.
    EXPECT_EQ(run<int32_t>(scale, 1639, {}), 0);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScaleAttributesChanged(NotingScale0, 6, 4, 10)"}));
}

TEST_F(ScaleNatives, ValueSetsTheNearestPositionRoundingHalvesAwayFromZero) {
    struct Case {
        float from, to, value;
        int32_t position;
    };
    // roundf(9 x 0.5) = 5; equal ends go to 0; NaN and far values are held before the clamp.
    for (const Case& c : {Case{0, 1, 0.5f, 5}, Case{0, 1, 0.45f, 4}, Case{1, 0, 0.5f, 5}, Case{2, 2, 7, 0},
                          Case{0, 1, std::numeric_limits<float>::quiet_NaN(), 0}, Case{0, 1, 1e30f, 9},
                          Case{0, 1, -1e30f, 0}}) {
        // No case expects 3, so a call that left the position alone would fail.
        setScriptValueAt(*scale, s::currentPos, 3);
        call(scale, 1642, {floatArg(c.from), floatArg(c.to)});
        call(scale, 1643, {floatArg(c.value)});
        EXPECT_EQ(scale->position(), c.position) << c.value;
    }
    // A set value that lands where the scale already is still reports a final position.
    f.takeEvents();
    // The last case left the scale at 0 with the range 0 to 1, and -5 is held to 0 again.
    call(scale, 1643, {floatArg(-5)});
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScalePositionChanged(NotingScale0, 0, 0, true)"}));
    // Reading goes the other way: position 3 of nine steps in the range 0 to 1 is 3 / 9.
    setScriptValueAt(*scale, s::currentPos, 3);
    EXPECT_FLOAT_EQ(run<float>(scale, 1644, {}), 1.0f / 3.0f);
}

TEST_F(ScaleNatives, ValuesGiveTheThumbsEndsWithTheSpanCountedOutsideSpanModeToo) {
    setScriptValueAt(*scale, s::currentPos, 3);
    setScriptValueAt(*scale, s::spanRange, 2);
    // A range of 0 to 9 over nine steps makes each value equal to its tick, so the results can be
    // read as positions.
    call(scale, 1642, {floatArg(0), floatArg(9)});
    // Outside span mode n = 9: 3 and min(3 + 2, 9) = 5.
    call(scale, 1645, {var("Ratio"), floatArg(0)});
    EXPECT_EQ(value<float>("Ratio"), 3.0f);
    call(scale, 1645, {floatArg(0), var("Ratio")});
    EXPECT_EQ(value<float>("Ratio"), 5.0f);
    // In span mode n = N - S = 8, and the far end is held to it.
    setScriptValueAt(*scale, s::bSpanThumb, uint32_t{1});
    setScriptValueAt(*scale, s::currentPos, 7);
    call(scale, 1645, {floatArg(0), var("Ratio")});
    // The far end would be 7 + 2 = 9 but is held to 8, and 8 of 8 steps is the top of the range,
    // 9.
    EXPECT_EQ(value<float>("Ratio"), 9.0f);
    // Not a scale: the outs are left alone.
    value<float>("Ratio") = 42.0f;
    call(plain, 1645, {var("Ratio"), floatArg(0)});
    EXPECT_EQ(value<float>("Ratio"), 42.0f);
}

TEST_F(ScaleNatives, TextComesFromTheEnumerationOrTheFormat) {
    setScriptValueAt(*scale, s::currentPos, 3);
    // The value is 3 / 9, about 0.33, which the scale's initial format shows without decimals.
    EXPECT_EQ(run<std::string>(scale, 1647, {}), "0");
    call(scale, 1646, {stringArg("%.2f")});
    EXPECT_EQ(run<std::string>(scale, 1647, {}), "0.33");
    // Index 3 on an empty list makes three empty entries before it.
    call(scale, 1648, {intArg(3), stringArg("three")});
    EXPECT_EQ(scale->enumText, (std::vector<std::string>{"", "", "", "three"}));
    EXPECT_EQ(run<std::string>(scale, 1647, {}), "three");
    // Indices a script cannot mean are ignored rather than grown to.
    for (int32_t index : {-1, UScaleWindow::maxEnumEntries, INT_MAX})
        call(scale, 1648, {intArg(index), stringArg("far")});
    EXPECT_EQ(scale->enumText.size(), 4u);
    // Clearing removes the entries altogether, rather than blanking them.
    call(scale, 1649, {});
    EXPECT_TRUE(scale->enumText.empty());
    EXPECT_EQ(run<std::string>(plain, 1647, {}), "");
}

TEST_F(ScaleNatives, AppearanceSettersClampSizesAndAskForALayout) {
    UObject* square = f.containers.buttons.gc.square;
    // Drops what the setup noted, so the first count below belongs to the first setter.
    f.takeEvents();
    // The width -5 is stored as 0, and the offset left out becomes 0. However many values one call
    // changes, it asks for a single layout.
    call(scale, 1621, {objectArg(square), floatArg(-5), floatArg(7)});
    EXPECT_EQ(scriptValueAt<UObject*>(*scale, s::scaleTexture), square);
    EXPECT_EQ(at(s::scaleWidth), 0.0f);
    EXPECT_EQ(at(s::scaleHeight), 7.0f);
    EXPECT_EQ(at(s::startOffset), 0.0f);
    EXPECT_EQ(reconfigurations(), 1u);
    // The skipped argument holds the place of the value before the height, so 4 reaches
    // tickHeight.
    call(scale, 1623, {objectArg(square), boolArg(false), skippedArg(), floatArg(4)});
    EXPECT_FALSE(scriptBoolAt(*scale, s::bDrawEndTicks));
    EXPECT_EQ(at(s::tickHeight), 4.0f);
    EXPECT_EQ(reconfigurations(), 1u);
    // Stretching flips the bar's repeat with it, and only a change asks.
    call(scale, 1625, {});
    EXPECT_TRUE(scriptBoolAt(*scale, s::bRepeatScaleTexture));
    EXPECT_EQ(reconfigurations(), 1u);
    call(scale, 1625, {boolArg(true)});
    EXPECT_EQ(reconfigurations(), 0u);
    // A border size asks only when it changes; the colour alone never does.
    call(scale, 1627, {floatArg(2), test::colourArg(1, 2, 3, 4)});
    EXPECT_EQ(reconfigurations(), 1u);
    // The colour left out keeps the one stored by the call before, instead of going back to a
    // default.
    call(scale, 1627, {floatArg(2)});
    EXPECT_EQ(reconfigurations(), 0u);
    EXPECT_EQ(scriptValueAt<Color>(*scale, s::scaleBorderColor), (Color{1, 2, 3, 4}));
    // The negative margin is stored as 0, and the call still asks for a layout.
    call(scale, 1635, {skippedArg(), floatArg(-3)});
    EXPECT_EQ(at(s::marginHeight), 0.0f);
    EXPECT_EQ(reconfigurations(), 1u);
}

TEST_F(ScaleNatives, SoundsAreStoredWhenGivenAndPlayedForTheScale) {
    // The click sound is given the "Set" object so that its change can be seen. The two sounds
    // left out keep what the fixture gave them.
    call(scale, 1652, {skippedArg(), objectArg(f.setSound)});
    EXPECT_EQ(scriptValueAt<UObject*>(*scale, s::setSound), f.setSound);
    EXPECT_EQ(scriptValueAt<UObject*>(*scale, s::clickSound), f.setSound);
    EXPECT_EQ(scriptValueAt<UObject*>(*scale, s::dragSound), f.dragSound);
    f.takeEvents();
    // The pitch left out is 1, and in the next call the volume is too. That call is made on a
    // window that is not a scale and its sound plays as well, unlike the natives above that do
    // nothing there.
    call(scale, 1653, {objectArg(f.clickSound), floatArg(0.5f)});
    call(plain, 1653, {objectArg(f.dragSound)});
    EXPECT_EQ(f.takeEvents(), (Events{"sound Click at None volume 0.5 pitch 1", played("Drag")}));
}

TEST_F(ScaleNatives, PositionNativesRefreshTheManagersValueField) {
    auto* manager = f.containers.make<UScaleManagerWindow>(test::scriptClass("Extension.ScaleManagerWindow"),
                                                           f.root(), 0, 0, 100, 20);
    UScaleWindow* managed = f.scale(manager, 0, 0, 50, 20);
    auto* field =
        f.containers.make<UTextWindow>(test::scriptClass("Extension.TextWindow"), manager, 0, 0, 20, 20);
    setScriptValueAt(*manager, m::Scale, static_cast<UObject*>(managed));
    setScriptValueAt(*manager, m::valueField, static_cast<UObject*>(field));
    const auto text = [&] { return field->textValue(); };
    // Nine steps over 0 to 90 make 10 for each position, so position 4 reads "40".
    call(managed, 1642, {floatArg(0), floatArg(90)});
    call(managed, 1640, {intArg(4)});
    EXPECT_EQ(managed->position(), 4);
    EXPECT_EQ(text(), "40");
    // Naming the entry at the current position changes the field at once, without a move.
    call(managed, 1648, {intArg(4), stringArg("four")});
    EXPECT_EQ(text(), "four");
    // Storing index 4 left the entries 0 to 3 blank. A blank entry falls back to the formatted
    // value, so position 0 reads "0", and position 3 below reads "30".
    call(managed, 1650, {byteArg(scaleStep::first)});
    EXPECT_EQ(text(), "0");
    call(managed, 1651, {intArg(3)});
    // stepForward moves by the thumb step just set, from 0 to 3.
    call(managed, 1650, {byteArg(scaleStep::stepForward)});
    EXPECT_EQ(managed->position(), 3);
    EXPECT_EQ(text(), "30");
}

TEST_F(ScaleNatives, ManagerSettersStoreTheirPartsAndMarkTheManager) {
    auto* manager = f.containers.make<UScaleManagerWindow>(test::scriptClass("Extension.ScaleManagerWindow"),
                                                           f.root(), 0, 0, 100, 20);
    // Reads the manager's mark and clears it, so each call tells whether something has marked it
    // since the last one.
    const auto marked = [&] {
        const bool was = scriptBoolAt(*manager, w::bNeedsReconfigure);
        setScriptValueAt(*manager, w::bNeedsReconfigure, uint32_t{0});
        return was;
    };
    // Clears a mark left over from making the manager; the result is not needed.
    marked();
    f.takeEvents();
    call(manager, 1660, {objectArg(plain), objectArg(scale)});
    EXPECT_EQ(scriptValueAt<UObject*>(*manager, m::decButton), plain);
    EXPECT_EQ(scriptValueAt<UObject*>(*manager, m::incButton), scale);
    EXPECT_TRUE(marked());
    EXPECT_EQ(reconfigurations(), 1u);
    call(manager, 1662, {objectArg(scale)});
    EXPECT_EQ(scriptValueAt<UObject*>(*manager, m::Scale), scale);
    EXPECT_TRUE(marked());
    // The manager was marked again, but no second request reached the root. The mark, not the
    // request, is therefore what the later checks rely on.
    EXPECT_EQ(reconfigurations(), 0u);
    call(manager, 1664, {});
    EXPECT_TRUE(scriptBoolAt(*manager, m::bStretchScaleField));
    call(manager, 1665, {boolArg(false)});
    EXPECT_FALSE(scriptBoolAt(*manager, m::bStretchValueField));
    call(manager, 1666, {skippedArg(), floatArg(4)});
    EXPECT_EQ(scriptValueAt<float>(*manager, m::marginHeight), 4.0f);
    call(manager, 1667, {floatArg(2)});
    EXPECT_EQ(scriptValueAt<float>(*manager, m::Spacing), 2.0f);
    call(manager, 1663, {byteArg(1)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*manager, m::orientation), 1);
    // One look covers all the setters since the last, so it shows that at least one of them marked
    // the manager, not which.
    EXPECT_TRUE(marked());
    call(manager, 1668, {byteArg(3), byteArg(0)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*manager, m::childHAlign), 3);
    EXPECT_EQ(scriptValueAt<uint8_t>(*manager, m::childVAlign), 0);
    // The alignments are stored without marking the manager, so changing them does not by itself
    // ask for a layout.
    EXPECT_FALSE(marked());
    // Another object: nothing.
    call(scale, 1663, {byteArg(1)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*scale, s::orientation), 0);
}

} // namespace
} // namespace hv::extension
