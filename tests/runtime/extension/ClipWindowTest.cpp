// Clip windows: the clipped child, unit counts, placement by scroll position, the preferred size, and
// scrolling to show an area.
#include "core/ScriptValues.h"
#include "extension/widgets/UClipWindow.h"
#include "runtime/extension/ContainerWindowFixture.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace cl = offsets::ClipWindow;
using Events = std::vector<std::string>;

class ClipWindows : public ::testing::Test {
protected:
    // A child of the given size and granularity 10 x 10, clipped by a 35 x 20 clip window.
    test::SizedWindow* child(float width, float height, float granularity = 10.0f) {
        test::SizedWindow* made = f.sized(clip, width, height);
        made->granularityH = granularity;
        made->granularityV = granularity;
        f.takeEvents();
        return made;
    }
    int32_t value(std::uint64_t offset) const { return scriptValueAt<int32_t>(*clip, offset); }
    void setValue(std::uint64_t offset, int32_t v) { setScriptValueAt(*clip, offset, v); }
    void setFlag(std::uint64_t offset, bool on) { setScriptValueAt(*clip, offset, uint32_t{on ? 1u : 0u}); }
    // The four counts, areas first.
    std::vector<int32_t> counts() const {
        return {value(cl::areaHSize), value(cl::areaVSize), value(cl::childHSize), value(cl::childVSize)};
    }

    test::ContainerWindowFixture f;
    UClass* noting =
        f.handlers("NotingClip", "Extension.ClipWindow",
                   {{"ClipAttributesChanged"}, {"ClipPositionChanged"}, {"ConfigurationChanged"}});
    UClipWindow* clip = f.make<UClipWindow>(noting, f.buttons.root, 0, 0, 35, 20);
};

TEST_F(ClipWindows, InitWindowSetsTheUnitAndFillDefaults) {
    EXPECT_EQ(value(cl::prefHUnits), -1);
    EXPECT_EQ(value(cl::prefVUnits), -1);
    EXPECT_EQ(scriptValueAt<float>(*clip, cl::hMult), 1.0f);
    EXPECT_TRUE(scriptBoolAt(*clip, cl::bSnapToUnits));
    EXPECT_TRUE(scriptBoolAt(*clip, cl::bFillWindow));
}

TEST_F(ClipWindows, CountsUnitsOfTheChildBeforeItIsWidenedAndReportsOnlyAChange) {
    test::SizedWindow* wide = child(100, 20);
    clip->configurationChanged();
    // 100 wide in 35 at 10 a unit: 10 units, 10 - ceil(6.5) = 3 visible; no ConfigurationChanged event.
    EXPECT_EQ(counts(), (std::vector<int32_t>{3, 2, 10, 2}));
    EXPECT_EQ(f.takeEvents(), (Events{"NotingClip0.ClipAttributesChanged(NotingClip0, 3, 2, 10, 2)"}));
    EXPECT_EQ(wide->width(), 100.0f);
    EXPECT_EQ(scriptValueAt<float>(*clip, cl::hMult), 10.0f);
    clip->configurationChanged();
    EXPECT_EQ(f.takeEvents(), Events{});

    // 50 wide in 100: without filling, 5 units and 10 visible; filled, the child is 100 wide and 5 show.
    wide->preferredWidth = 50;
    clip->width() = 100.0f;
    setFlag(cl::bFillWindow, false);
    clip->configurationChanged();
    EXPECT_EQ(counts(), (std::vector<int32_t>{10, 2, 5, 2}));
    EXPECT_EQ(wide->width(), 50.0f);
    setFlag(cl::bFillWindow, true);
    clip->configurationChanged();
    EXPECT_EQ(counts(), (std::vector<int32_t>{5, 2, 5, 2}));
    EXPECT_EQ(wide->width(), 100.0f);
    EXPECT_EQ(f.takeEvents().size(), 2u);
}

TEST_F(ClipWindows, TheLastVisibleChildIsClippedAndTheOthersGetNoSize) {
    test::SizedWindow* first = child(30, 30);
    test::SizedWindow* second = child(40, 40);
    test::SizedWindow* hidden = child(50, 50);
    setScriptValueAt(*hidden, offsets::Window::bIsVisible, uint32_t{0});
    EXPECT_EQ(clip->clippedChild(), second);
    clip->configurationChanged();
    EXPECT_EQ(first->width(), 0.0f);
    EXPECT_EQ(first->height(), 0.0f);
    EXPECT_EQ(second->width(), 40.0f);
    // Only a hidden child: nothing is clipped and the counts stay.
    setScriptValueAt(*first, offsets::Window::bIsVisible, uint32_t{0});
    setScriptValueAt(*second, offsets::Window::bIsVisible, uint32_t{0});
    EXPECT_EQ(clip->clippedChild(), nullptr);
    f.takeEvents();
    const std::vector<int32_t> before = counts();
    clip->configurationChanged();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(f.takeEvents(), Events{});
}

TEST_F(ClipWindows, APositionPlacesTheChildClampedButIsStoredAsGivenAndAlwaysReported) {
    test::SizedWindow* wide = child(100, 20);
    clip->configurationChanged();
    f.takeEvents();
    clip->setChildPosition(6, 0);
    EXPECT_EQ(wide->x(), -60.0f);
    clip->setChildPosition(9, 0);
    EXPECT_EQ(wide->x(), -65.0f); // max(35 - 100, -90)
    EXPECT_EQ(value(cl::childH), 9);
    clip->setChildPosition(9, 0);  // unchanged: nothing
    clip->setChildPosition(12, 0); // changed but the child stays at -65: still reported
    EXPECT_EQ(wide->x(), -65.0f);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingClip0.ClipPositionChanged(NotingClip0, 6, 0)",
                                      "NotingClip0.ClipPositionChanged(NotingClip0, 9, 0)",
                                      "NotingClip0.ClipPositionChanged(NotingClip0, 12, 0)"}));
    // A forced width never scrolls sideways.
    setFlag(cl::bForceChildWidth, true);
    clip->setChildPosition(3, 0);
    EXPECT_EQ(wide->x(), 0.0f);
    // Without a clipped child the position is stored and nothing is sent.
    setScriptValueAt(*wide, offsets::Window::bIsVisible, uint32_t{0});
    f.takeEvents();
    clip->setChildPosition(1, 1);
    EXPECT_EQ(value(cl::childV), 1);
    EXPECT_EQ(f.takeEvents(), Events{});
}

TEST_F(ClipWindows, ThePreferredSizeComesFromUnitsOrTheChildWhichIsAskedOnceEvenWhenSettled) {
    test::SizedWindow* wide = child(100, 20);
    float w = 0, h = 0;
    clip->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(w, 100.0f);
    EXPECT_EQ(h, 20.0f);
    EXPECT_EQ(wide->queries, 1);
    // Both settled by units: the child is asked once anyway, for its natural size.
    setValue(cl::prefHUnits, 4);
    setValue(cl::prefVUnits, 3);
    wide->queries = 0;
    clip->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(w, 40.0f);
    EXPECT_EQ(h, 30.0f);
    EXPECT_EQ(wide->queries, 1);
    EXPECT_TRUE(std::isnan(wide->givenWidth));
    // Forced width only: asked for its height at the width; both forced: not asked.
    setFlag(cl::bForceChildWidth, true);
    clip->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(wide->queries, 2);
    EXPECT_EQ(wide->givenWidth, 40.0f);
    setFlag(cl::bForceChildHeight, true);
    clip->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(wide->queries, 2);
    // An open height with a forced width comes from the child at the settled width.
    setValue(cl::prefVUnits, -1);
    wide->preferredHeight = 70;
    clip->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(h, 70.0f);
    EXPECT_EQ(wide->givenWidth, 40.0f);
}

TEST_F(ClipWindows, SizeAndOverflowAskOpenSizesAsTenAndCountHardcodedSizesAsGiven) {
    ClipSizeAndOverflow none = clip->clipSizeAndOverflow(false, 0, false, 0);
    EXPECT_EQ(none.width, 10.0f);
    EXPECT_EQ(none.height, 10.0f);
    EXPECT_FALSE(none.horizontalOverflow);
    child(100, 20, 1);
    ClipSizeAndOverflow open = clip->clipSizeAndOverflow(false, 0, false, 0);
    EXPECT_EQ(open.width, 100.0f);
    EXPECT_FALSE(open.horizontalOverflow);
    ClipSizeAndOverflow narrow = clip->clipSizeAndOverflow(true, 35, false, 0);
    EXPECT_EQ(narrow.width, 35.0f);
    EXPECT_EQ(narrow.height, 20.0f);
    EXPECT_TRUE(narrow.horizontalOverflow);
    EXPECT_FALSE(narrow.verticalOverflow);
    clip->hardcodedHeightSet = 1;
    setScriptValueAt(*clip, offsets::Window::hardcodedHeight, 15.0f);
    ClipSizeAndOverflow fixed = clip->clipSizeAndOverflow(true, 35, false, 0);
    EXPECT_EQ(fixed.height, 15.0f);
    EXPECT_TRUE(fixed.verticalOverflow);
}

struct ShowCase {
    const char* what;
    int32_t start, end, position, area, expected;
};

TEST(ClipScrollToShow, MovesAsLittleAsNeededAndKeepsAViewInsideALargerArea) {
    const ShowCase cases[] = {
        {"inside the view", 4, 6, 3, 5, 3},
        {"before the view", 1, 3, 5, 5, 1},
        {"after the view", 9, 11, 3, 5, 6},
        {"larger on both sides", 2, 10, 5, 3, 5},
        {"larger, starting after the view", 6, 12, 5, 3, 6},
        {"larger, reaching further back", 0, 10, 8, 3, 7},
        {"position at INT_MIN", 0, 2, INT_MIN, 5, -3},
        {"area at INT_MIN", 0, INT_MAX, 0, INT_MIN, 0},
        {"start far before the view", INT_MIN, INT_MIN + 2, INT_MAX, INT_MAX, INT_MIN},
    };
    for (const ShowCase& s : cases)
        EXPECT_EQ(scrollPositionToShow(s.start, s.end, s.position, s.area), s.expected) << s.what;
}

TEST_F(ClipWindows, AShowAreaRequestUsesTheRequestersUnitsRoundsTiesToEvenAndStaysHere) {
    test::SizedWindow* wide = child(300, 20);
    clip->configurationChanged();
    setValue(cl::areaHSize, 3);
    f.takeEvents();
    // Units of 10: the area 85..95 is units 8 and 9, shown from 10 - 3 = 7.
    clip->childRequestedShowArea(wide, 85, 0, 10, 10);
    EXPECT_EQ(value(cl::childH), 7);
    // A requester of 20 a unit: unit 4, before the view at 7, becomes its first.
    wide->granularityH = 20;
    clip->childRequestedShowArea(wide, 85, 0, 10, 10);
    EXPECT_EQ(value(cl::childH), 4);
    // Without snapping, pixels: 85..95 is longer than the 3 shown, so the view starts at 85.
    setFlag(cl::bSnapToUnits, false);
    clip->childRequestedShowArea(wide, 85, 0, 10, 10);
    EXPECT_EQ(value(cl::childH), 85);
    // -0.5 rounds to the even 0, not away to -1.
    clip->childRequestedShowArea(wide, -0.005f, 0, 1, 10);
    EXPECT_EQ(value(cl::childH), 0);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingClip0.ClipPositionChanged(NotingClip0, 7, 0)",
                                      "NotingClip0.ClipPositionChanged(NotingClip0, 4, 0)",
                                      "NotingClip0.ClipPositionChanged(NotingClip0, 85, 0)",
                                      "NotingClip0.ClipPositionChanged(NotingClip0, 0, 0)"}));
    // A position script code left at INT_MIN is worked out without overflow.
    setValue(cl::childH, INT_MIN);
    setFlag(cl::bSnapToUnits, true);
    wide->granularityH = 10;
    clip->childRequestedShowArea(wide, 0, 0, 20, 10);
    EXPECT_EQ(value(cl::childH), -1); // units 0..2, shown from 2 - 3
}

TEST_F(ClipWindows, ChildSizesThatAreNotNumbersOrHugeGiveBoundedCounts) {
    test::SizedWindow* odd = child(std::numeric_limits<float>::quiet_NaN(), 1e30f);
    clip->configurationChanged();
    EXPECT_EQ(value(cl::childHSize), 0);
    EXPECT_EQ(value(cl::childVSize), INT_MAX);
    odd->preferredWidth = -1e30f;
    odd->preferredHeight = std::numeric_limits<float>::infinity();
    clip->configurationChanged();
    EXPECT_EQ(value(cl::childHSize), INT_MIN);
    EXPECT_EQ(value(cl::childVSize), INT_MAX);
    clip->setChildPosition(INT_MAX, INT_MIN);
    float w = 0, h = 0;
    clip->parentRequestedPreferredSize(false, w, false, h);
    EXPECT_EQ(h, std::numeric_limits<float>::infinity());
}

} // namespace
} // namespace hv::extension
