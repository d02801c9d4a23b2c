// The natives of the container windows, called through a real frame: clip, tile, border, radio box and
// viewport windows.
#include "core/ScriptValues.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UBorderWindow.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/URadioBoxWindow.h"
#include "extension/widgets/UTileWindow.h"
#include "extension/widgets/UViewportWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ContainerWindowFixture.h"
#include "runtime/extension/NativeCallTest.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace cl = offsets::ClipWindow;
namespace tw = offsets::TileWindow;
namespace bd = offsets::BorderWindow;
namespace v = offsets::ViewportWindow;
namespace w = offsets::Window;
using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using Events = std::vector<std::string>;

// Runs each native by number through the bytecode helpers of NativeCallTest and then reads the
// window's script values by offset. Wrong-class cases use the plain window, and layout requests
// are counted from the events that the fixture's windows note.
class ContainerNatives : public test::NativeCallTest {
protected:
    // The members below are initialised before this body runs, so the windows already exist when
    // the natives are registered.
    ContainerNatives() { registerContainerWindowNatives(); }

    void call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        runVoid(on, native, args);
    }
    // Element i of Thing's Numbers, as an out parameter.
    test::Bytecode number(int32_t i) const {
        // Builds the expression Numbers[i]. The natives write through it, and the tests read the
        // result back with value.
        return test::Bytecode().element().intConst(i).append(var("Numbers"));
    }
    // The requests to lay out again that reached the root, and the other events, since the last look.
    size_t reconfigurations() {
        size_t count = 0;
        // A note starts with the window's name and ends with its arguments, as in
        // NotingClip0.ClipPositionChanged(NotingClip0, 5, -7), so the event name is searched for
        // inside the string. Taking the events discards the other kinds too, so those have to be
        // checked before counting.
        for (const std::string& event : f.takeEvents())
            count += event.find("ChildRequestedReconfiguration") != std::string::npos;
        return count;
    }
    bool marked(const UWindow& window) const { return scriptBoolAt(window, w::bNeedsReconfigure); }
    // Writes the flag alone and runs no layout, so a later mark can be put down to the native
    // under test.
    void unmark(UWindow& window) { setScriptValueAt(window, w::bNeedsReconfigure, uint32_t{0}); }
    template <class T> T at(const UWindow& window, std::uint64_t offset) const {
        return scriptValueAt<T>(window, offset);
    }

    // Has to stay above plain, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    test::ContainerWindowFixture f;
    UWindow* plain = f.make<UWindow>(f.buttons.gc.windows.plainClass, f.buttons.root, 0, 0, 10, 10);
};

// Collects the index of each filled slot in the native table. A set keeps them sorted, so the
// order of registration does not matter in the comparison.
std::set<int32_t> registered() {
    std::set<int32_t> numbers;
    for (int32_t i = 0; i < nativeSlotCount; ++i)
        if (vmGlobals().natives[i] != nullptr)
            numbers.insert(i);
    return numbers;
}

TEST(ContainerNativePlan, TheRegistrarAddsExactlyItsNumbers) {
    // Starts from an empty table, since natives registered earlier in the same process would
    // otherwise show up as extra numbers. The table is replaced directly here, so the change is
    // announced before the registrar runs.
    vmGlobals() = VmGlobals();
    nativeTableChanged();
    registerContainerWindowNatives();
    // Both ends of a range count: 1530 to 1545 gives 16 numbers, 1820 to 1820 gives one, and the
    // eight ranges give 45. Equality works both ways, so a missing number fails the test and so
    // does an extra one such as 1944.
    std::set<int32_t> expected;
    for (const auto& [first, last] : std::vector<std::pair<int32_t, int32_t>>{{1530, 1545},
                                                                              {1680, 1691},
                                                                              {1700, 1703},
                                                                              {1820, 1820},
                                                                              {1940, 1943},
                                                                              {1945, 1948},
                                                                              {1950, 1951},
                                                                              {1955, 1956}})
        for (int32_t n = first; n <= last; ++n)
            expected.insert(n);
    EXPECT_EQ(registered(), expected);
}

TEST_F(ContainerNatives, ClipPositionIsStoredAsGivenAndReportedOnlyOnAChange) {
    UClass* noting = f.handlers("NotingClip", "Extension.ClipWindow", {{"ClipPositionChanged"}});
    auto* clip = f.make<UClipWindow>(noting, f.buttons.root, 0, 0, 35, 20);
    f.sized(clip, 100, 20);
    f.takeEvents();
    // The same position is set twice, but the single event expected below shows that the second
    // call found nothing changed. The negative value is kept and not raised to zero.
    call(clip, 1680, {intArg(5), intArg(-7)});
    call(clip, 1680, {intArg(5), intArg(-7)});
    EXPECT_EQ(f.takeEvents(), Events{"NotingClip0.ClipPositionChanged(NotingClip0, 5, -7)"});
    call(clip, 1681, {number(0), number(1)});
    EXPECT_EQ(value<int32_t>("Numbers", 0), 5);
    EXPECT_EQ(value<int32_t>("Numbers", 1), -7);
    // On a window that is no clip window the native still writes its out parameter: Numbers 0 goes
    // from 5 to 0 and does not keep the value of the call before.
    call(plain, 1681, {number(0), number(1)});
    EXPECT_EQ(value<int32_t>("Numbers", 0), 0);
    EXPECT_EQ(run<UObject*>(clip, 1691, {}), clip->lastChildWindow());
    EXPECT_EQ(run<UObject*>(plain, 1691, {}), nullptr);
    // Without a clipped child: stored, not reported.
    setScriptValueAt(*clip->lastChildWindow(), w::bIsVisible, uint32_t{0});
    // Hiding the last child is enough for 1691 to answer null, although the child still belongs to
    // the clip.
    EXPECT_EQ(run<UObject*>(clip, 1691, {}), nullptr);
    call(clip, 1680, {intArg(1), intArg(1)});
    EXPECT_EQ(at<int32_t>(*clip, cl::childH), 1);
    EXPECT_EQ(f.takeEvents(), Events{});
}

TEST_F(ContainerNatives, ClipUnitCountsAreAtLeastOneAndAskForLayoutOnlyOnAChange) {
    auto* clip = f.make<UClipWindow>(test::scriptClass("Extension.ClipWindow"), f.buttons.root, 0, 0, 35, 20);
    // Both 0 and -5 are raised to 1. One call that changes both counts asks for layout once, not
    // once per count.
    call(clip, 1682, {intArg(0), intArg(-5)});
    EXPECT_EQ(at<int32_t>(*clip, cl::prefHUnits), 1);
    EXPECT_EQ(at<int32_t>(*clip, cl::prefVUnits), 1);
    EXPECT_EQ(reconfigurations(), 1u);
    call(clip, 1682, {intArg(1), intArg(1)});
    // -2 is raised to 1 before it is compared with the stored count, which is already 1, so this
    // is no change and asks for nothing.
    call(clip, 1683, {intArg(-2)});
    EXPECT_EQ(reconfigurations(), 0u);
    call(clip, 1684, {intArg(4)});
    EXPECT_EQ(at<int32_t>(*clip, cl::prefVUnits), 4);
    EXPECT_EQ(reconfigurations(), 1u);
    // One count negative is enough for 1685 to reset both; both negative, nothing.
    call(clip, 1686, {});
    // 1686 has put the horizontal count at -1 while the vertical one still holds the 4 set above.
    // This is the mixed state that the next call to 1685 needs.
    EXPECT_EQ(at<int32_t>(*clip, cl::prefHUnits), -1);
    EXPECT_EQ(reconfigurations(), 1u);
    call(clip, 1685, {});
    EXPECT_EQ(at<int32_t>(*clip, cl::prefVUnits), -1);
    EXPECT_EQ(reconfigurations(), 1u);
    // Both counts are negative by now, so neither 1685 nor 1687 has anything to reset.
    call(clip, 1685, {});
    call(clip, 1687, {});
    EXPECT_EQ(reconfigurations(), 0u);

    // Four different values, so that out parameters filled in the wrong order would show in the
    // comparison below.
    setScriptValueAt(*clip, cl::areaHSize, 1);
    setScriptValueAt(*clip, cl::areaVSize, 2);
    setScriptValueAt(*clip, cl::childHSize, 3);
    setScriptValueAt(*clip, cl::childVSize, 4);
    call(clip, 1688, {number(0), number(1), number(2), number(3)});
    EXPECT_EQ((std::vector<int32_t>{value<int32_t>("Numbers", 0), value<int32_t>("Numbers", 1),
                                    value<int32_t>("Numbers", 2), value<int32_t>("Numbers", 3)}),
              (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(ContainerNatives, ClipForcingAndSnappingMarkTheClipOnAChange) {
    auto* clip = f.make<UClipWindow>(test::scriptClass("Extension.ClipWindow"), f.buttons.root, 0, 0, 35, 20);
    // A new window may already be marked and may have asked for layout, so both traces are cleared
    // before the first native runs.
    unmark(*clip);
    f.takeEvents();
    // Without an argument the native takes true, and it sets the width and the height flag
    // together.
    call(clip, 1689, {});
    EXPECT_TRUE(scriptBoolAt(*clip, cl::bForceChildWidth));
    EXPECT_TRUE(scriptBoolAt(*clip, cl::bForceChildHeight));
    EXPECT_TRUE(marked(*clip));
    EXPECT_EQ(reconfigurations(), 1u);
    unmark(*clip);
    // Forcing is already on from the call above, and snapping is on in a new clip window, so
    // passing true to either native changes nothing: no mark and no request.
    call(clip, 1689, {boolArg(true)});
    call(clip, 1690, {boolArg(true)});
    EXPECT_FALSE(marked(*clip));
    EXPECT_EQ(reconfigurations(), 0u);
    call(clip, 1690, {boolArg(false)});
    EXPECT_FALSE(scriptBoolAt(*clip, cl::bSnapToUnits));
    EXPECT_TRUE(marked(*clip));
    EXPECT_EQ(reconfigurations(), 1u);
}

TEST_F(ContainerNatives, TileNativesStoreAndAlwaysLayOutAgain) {
    auto* tiles =
        f.make<UTileWindow>(test::scriptClass("Extension.TileWindow"), f.buttons.root, 0, 0, 50, 50);
    unmark(*tiles);
    f.takeEvents();
    // Orientation, direction and wrapping are all derived from one byte: 3 gives orientation 1 and
    // vertical direction 1 with wrapping off.
    call(tiles, 1538, {byteArg(3)});
    EXPECT_EQ(at<uint8_t>(*tiles, tw::orientation), 1);
    EXPECT_EQ(at<uint8_t>(*tiles, tw::vDirection), 1);
    EXPECT_FALSE(scriptBoolAt(*tiles, tw::bWrap));
    // 20 gives 0 for the orientation and both directions and turns wrapping on, so nothing of the
    // earlier 3 is left behind.
    call(tiles, 1538, {byteArg(20)});
    EXPECT_EQ(at<uint8_t>(*tiles, tw::orientation), 0);
    EXPECT_EQ(at<uint8_t>(*tiles, tw::hDirection), 0);
    EXPECT_EQ(at<uint8_t>(*tiles, tw::vDirection), 0);
    EXPECT_TRUE(scriptBoolAt(*tiles, tw::bWrap));
    EXPECT_EQ(reconfigurations(), 2u);
    unmark(*tiles);
    call(tiles, 1535, {floatArg(4), floatArg(5)});
    call(tiles, 1535, {floatArg(4), floatArg(5)}); // the same values ask again
    EXPECT_EQ(at<float>(*tiles, tw::vMargin), 5.0f);
    EXPECT_TRUE(marked(*tiles));
    EXPECT_EQ(reconfigurations(), 2u);
    call(tiles, 1537, {byteArg(1), byteArg(2)});
    call(tiles, 1544, {boolArg(true)});
    EXPECT_EQ(at<uint8_t>(*tiles, tw::vChildAlign), 2);
    EXPECT_TRUE(scriptBoolAt(*tiles, tw::bEqualWidth));
    // The two requests counted below belong to 1537 and 1544 on the tile window. The plain window
    // is no tile window, so this call adds none.
    call(plain, 1536, {byteArg(1)});
    EXPECT_EQ(reconfigurations(), 2u);
}

TEST_F(ContainerNatives, BorderMarginsComeFromThePiecesOnlyWhenAsked) {
    auto* corner = test::makeObject<UTexture>("Corner", test::package("Test"));
    // 8 wide and 6 high: different sides, so that a margin taken from the wrong one would show.
    corner->mips.push_back({8, 6, 0, 0, {}});
    auto* border =
        f.make<UBorderWindow>(test::scriptClass("Extension.BorderWindow"), f.buttons.root, 0, 0, 100, 50);
    unmark(*border);
    f.takeEvents();
    call(border, 1530, {test::objectArg(corner)});
    EXPECT_EQ(at<UObject*>(*border, bd::borderTopLeft), corner);
    // The piece is stored, but its width of 8 does not reach the margin while bMarginsFromBorder
    // is off. The call still asks for layout, without marking the border itself.
    EXPECT_EQ(at<float>(*border, bd::childLeftMargin), 0.0f);
    EXPECT_EQ(reconfigurations(), 1u);
    EXPECT_FALSE(marked(*border));
    call(border, 1532, {});
    EXPECT_TRUE(scriptBoolAt(*border, bd::bMarginsFromBorder));
    // The first argument is the top left piece and the sixth the right one; the skipped ones
    // between them leave their pieces alone.
    call(border, 1530, {test::skippedArg(), test::skippedArg(), test::skippedArg(), test::skippedArg(), test::skippedArg(), test::objectArg(f.buttons.gc.square)});
    EXPECT_EQ(at<UObject*>(*border, bd::borderTopLeft), corner); // left out: kept
    EXPECT_EQ(at<UObject*>(*border, bd::borderRight), f.buttons.gc.square);
    // Left 8 and top 6 come from the corner texture, right 16 from the square given as the right
    // piece. Bottom stays 0 because no piece was set there.
    EXPECT_EQ((std::vector<float>{
                  at<float>(*border, bd::childLeftMargin), at<float>(*border, bd::childRightMargin),
                  at<float>(*border, bd::childTopMargin), at<float>(*border, bd::childBottomMargin)}),
              (std::vector<float>{8, 16, 6, 0}));
    f.takeEvents();
    // A margin given directly replaces the 16 taken from the piece, while the skipped left margin
    // keeps its 8. Unlike 1530 above, this call also marks the border.
    call(border, 1531, {test::skippedArg(), floatArg(2)});
    EXPECT_EQ(at<float>(*border, bd::childRightMargin), 2.0f);
    EXPECT_EQ(at<float>(*border, bd::childLeftMargin), 8.0f);
    EXPECT_TRUE(marked(*border));
    EXPECT_EQ(reconfigurations(), 1u);
    call(border, 1533, {boolArg(false)});
    // Only the fifth cursor is given, so the corner texture has to land in trMoveCursor and
    // MoveCursor has to stay null.
    call(border, 1534, {test::skippedArg(), test::skippedArg(), test::skippedArg(), test::skippedArg(), test::objectArg(corner)});
    EXPECT_FALSE(scriptBoolAt(*border, bd::bResizeable));
    EXPECT_EQ(at<UObject*>(*border, bd::trMoveCursor), corner);
    EXPECT_EQ(at<UObject*>(*border, bd::MoveCursor), nullptr);
}

TEST_F(ContainerNatives, TheRadioBoxNamesItsSelectedToggle) {
    auto* box =
        f.make<URadioBoxWindow>(test::scriptClass("Extension.RadioBoxWindow"), f.buttons.root, 0, 0, 50, 50);
    // An empty box answers null. Once a child toggle is switched on, the same native answers that
    // child.
    EXPECT_EQ(run<UObject*>(box, 1820, {}), nullptr);
    auto* toggle = f.make<UToggleWindow>(test::scriptClass("Extension.ToggleWindow"), box, 0, 0, 10, 10);
    toggle->setToggleQuietly(true);
    EXPECT_EQ(run<UObject*>(box, 1820, {}), toggle);
    EXPECT_EQ(run<UObject*>(plain, 1820, {}), nullptr);
}

TEST_F(ContainerNatives, ViewportNativesSetTheirPropertiesWithTheirDefaults) {
    auto* view =
        f.make<UViewportWindow>(test::scriptClass("Extension.ViewportWindow"), f.buttons.root, 0, 0, 50, 50);
    UObject* actor = test::makeScriptObject("Engine.Actor", "Seen");
    // The arguments left out count as true, for the eye height as well as for enabling the
    // viewport.
    call(view, 1940, {test::objectArg(actor)});
    EXPECT_EQ(at<UObject*>(*view, v::originActor), actor);
    EXPECT_TRUE(scriptBoolAt(*view, v::bUseEyeHeight));
    EXPECT_TRUE(scriptBoolAt(*view, v::bEnableViewport));
    // Giving a fixed location drops the origin actor set above, so the view has one origin at a
    // time. The second argument switches the viewport off.
    call(view, 1941, {test::vectorArg({1, 2, 3}), boolArg(false)});
    EXPECT_EQ(at<UObject*>(*view, v::originActor), nullptr);
    EXPECT_TRUE(at<Vector>(*view, v::Location) == (Vector{1, 2, 3}));
    EXPECT_FALSE(scriptBoolAt(*view, v::bEnableViewport));
    call(view, 1942, {test::objectArg(actor), boolArg(false)});
    EXPECT_EQ(at<UObject*>(*view, v::watchActor), actor);
    call(view, 1951, {test::rotatorArg({1, 2, 3})});
    EXPECT_EQ(at<Rotator>(*view, v::relRotation).yaw, 2);
    // A call without a rotation resets it to zero, so the yaw of 2 from the call before does not
    // survive.
    call(view, 1951, {});
    EXPECT_EQ(at<Rotator>(*view, v::relRotation).yaw, 0);
    // Without an argument the field of view becomes 90, whatever it was before.
    call(view, 1946, {});
    EXPECT_EQ(at<float>(*view, v::FOV), 90.0f);
    call(view, 1946, {floatArg(30)});
    EXPECT_EQ(at<float>(*view, v::FOV), 30.0f);
    call(view, 1955, {test::objectArg(f.buttons.gc.square)});
    // The texture is skipped and stays as set. The colour is passed as one packed integer: in
    // 0x04030201 the third byte from the low end is 3, which is read back as b.
    call(view, 1955, {test::skippedArg(), test::Bytecode().intConst(0x04030201)});
    EXPECT_EQ(at<UObject*>(*view, v::DefaultTexture), f.buttons.gc.square);
    EXPECT_EQ(at<Color>(*view, v::DefaultColor).b, 3);
    call(view, 1956, {});
    call(view, 1947, {boolArg(true)});
    EXPECT_TRUE(scriptBoolAt(*view, v::bClearZ));
    EXPECT_TRUE(scriptBoolAt(*view, v::bShowActor));
    // A window of another class has to take the call without raising an event.
    call(plain, 1945, {boolArg(true)});
    EXPECT_EQ(f.takeEvents(), Events{}); // none of them asks for a layout
}

} // namespace
} // namespace hv::extension
