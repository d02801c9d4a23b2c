// Scroll areas: the parts built at initialisation, which bars a layout shows, the clip window and the scales
// following each other, the wheel, held arrow buttons and the natives 1700-1703.
#include "core/ScriptValues.h"
#include "extension/GuiHost.h"
#include "extension/widgets/ContainerWindowNatives.h"
#include "extension/widgets/UButtonWindow.h"
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/UScaleManagerWindow.h"
#include "extension/widgets/UScaleWindow.h"
#include "extension/widgets/UScrollAreaWindow.h"
#include "runtime/extension/NativeCallTest.h"
#include "runtime/extension/ScaleWindowFixture.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace sa = offsets::ScrollAreaWindow;
namespace m = offsets::ScaleManagerWindow;
namespace s = offsets::ScaleWindow;
namespace b = offsets::ButtonWindow;
namespace cl = offsets::ClipWindow;
namespace w = offsets::Window;
using test::boolArg;
using test::floatArg;
using Events = std::vector<std::string>;

// A whole rectangle is compared at once, so a failed check shows all four numbers together. The
// defaulted equality compares the floats exactly, which holds because the expected boxes are whole
// numbers.
struct AreaBox {
    float x, y, w, h;
    bool operator==(const AreaBox&) const = default;
};
AreaBox areaBoxOf(const UWindow& window) {
    return {window.x(), window.y(), window.width(), window.height()};
}
// GoogleTest finds this operator through the type's namespace; without it a failed comparison
// would print the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const AreaBox& box) {
    return out << "(" << box.x << ", " << box.y << ", " << box.w << ", " << box.h << ")";
}

// A scroll area 100 x 100 whose script grants its parts' visibility. Each bar shows only its scale, 10 thick.
class ScrollAreas : public test::NativeCallTest {
protected:
    // The members below are initialised before this body runs, so the area and its parts already
    // exist when the scales are looked up. The natives are registered here because the tests call
    // them by number through runVoid.
    ScrollAreas() {
        registerContainerWindowNatives();
        for (UScaleWindow* scale : {hScale(), vScale()}) {
            setScriptValueAt(*scale, w::bIsVisible, uint32_t{1});
            setScriptValueAt(*scale, s::ThumbWidth, 10.0f);
            setScriptValueAt(*scale, s::ThumbHeight, 10.0f);
        }
        // Drops what was recorded while the area was built and the scales were set up, so a test
        // sees the events of its own actions.
        f.takeEvents();
    }
    // Reads an object property of the area by offset. The result is null when the property is
    // empty or holds an object of another class, so a test that isn't sure of a part must check it
    // before use.
    template <class W> W* part(std::uint64_t offset) const {
        return dynamic_cast<W*>(scriptValueAt<UObject*>(*area, offset));
    }
    UWindow* hManager() const { return part<UWindow>(sa::hScaleMgr); }
    UWindow* vManager() const { return part<UWindow>(sa::vScaleMgr); }
    UScaleWindow* hScale() const { return part<UScaleWindow>(sa::hScale); }
    UScaleWindow* vScale() const { return part<UScaleWindow>(sa::vScale); }
    UClipWindow* clip() const { return part<UClipWindow>(sa::ClipWindow); }
    bool flag(std::uint64_t offset) const { return scriptBoolAt(*area, offset); }
    // Content of the size in the clip window, and the area laid out; the clip window then lays out its child.
    test::SizedWindow* layOut(float width, float height) {
        test::SizedWindow* content = f.containers.sized(clip(), width, height);
        area->configurationChanged();
        clip()->configurationChanged();
        return content;
    }
    // Matches a piece of text anywhere in an event. A bare event name therefore counts that event
    // from whichever object sent it, while a longer text also pins the sender and the arguments.
    // Other entries, such as played sounds, don't disturb the count.
    size_t count(const Events& events, const char* what) const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& event) {
            return event.find(what) != std::string::npos;
        }));
    }

    // The order of these three members matters: the class is made by the fixture, and the area
    // needs both the fixture and the class.
    test::ScaleWindowFixture f;
    UClass* areaClass =
        f.noting("GrantingArea", "Extension.ScrollAreaWindow",
                 {{"ChildRequestedVisibilityChange"}, {"ClipPositionChanged"}, {"ScaleRangeChanged"}});
    UScrollAreaWindow* area = f.containers.make<UScrollAreaWindow>(areaClass, f.root(), 0, 0, 100, 100);
};

TEST_F(ScrollAreas, InitWindowBuildsTheClipWindowAndTwoBars) {
    EXPECT_EQ(area->firstChildWindow(), hManager());
    EXPECT_EQ(hManager()->nextSiblingWindow(), vManager());
    EXPECT_EQ(area->lastChildWindow(), clip());
    EXPECT_FALSE(hManager()->isVisible());
    EXPECT_TRUE(vManager()->isVisible());
    EXPECT_TRUE(clip()->isVisible());
    // Forcing the child's width goes with the disabled horizontal bar: content that can't be
    // scrolled sideways is fitted to the clip window instead. Enabling that bar turns the forcing
    // off, as the test with both bars shows.
    EXPECT_TRUE(scriptBoolAt(*clip(), cl::bForceChildWidth));
    EXPECT_FALSE(scriptBoolAt(*clip(), cl::bForceChildHeight));
    EXPECT_EQ(scriptValueAt<float>(*area, sa::scrollbarDistance), 3.0f);
    EXPECT_TRUE(flag(sa::bHideScrollbars));
    EXPECT_FALSE(flag(w::bIsSelectable));

    struct Bar {
        UWindow* manager;
        std::uint64_t dec, scale, inc;
        uint8_t orientation;
    };
    for (const Bar& bar : {Bar{hManager(), sa::LeftButton, sa::hScale, sa::RightButton, 0},
                           Bar{vManager(), sa::UpButton, sa::vScale, sa::DownButton, 1}}) {
        auto* dec = part<UButtonWindow>(bar.dec);
        auto* scale = part<UScaleWindow>(bar.scale);
        auto* inc = part<UButtonWindow>(bar.inc);
        // Stops the test here if a part is missing or of the wrong class, since the checks below
        // dereference all three.
        ASSERT_TRUE(dec && scale && inc);
        EXPECT_EQ(bar.manager->firstChildWindow(), dec);
        EXPECT_EQ(dec->nextSiblingWindow(), scale);
        EXPECT_EQ(bar.manager->lastChildWindow(), inc);
        EXPECT_EQ(scriptValueAt<uint8_t>(*bar.manager, m::orientation), bar.orientation);
        EXPECT_EQ(scriptValueAt<UObject*>(*bar.manager, m::decButton), dec);
        EXPECT_EQ(scriptValueAt<UObject*>(*bar.manager, m::incButton), inc);
        EXPECT_EQ(scriptValueAt<UObject*>(*bar.manager, m::Scale), scale);
        EXPECT_TRUE(scriptBoolAt(*bar.manager, m::bStretchScaleField));
        EXPECT_EQ(scriptValueAt<uint8_t>(*scale, s::orientation), bar.orientation);
        // With no content yet, a span of 1 over 1 position leaves nothing to scroll: the last
        // position is 1 - 1 = 0.
        EXPECT_EQ(scale->span(), 1);
        EXPECT_EQ(scale->positionCount(), 1);
        for (std::uint64_t on :
             {s::bSpanThumb, s::bRepeatThumbTexture, s::bStretchScale, s::bRepeatScaleTexture})
            EXPECT_TRUE(scriptBoolAt(*scale, on));
        // A scale made on its own starts out selectable, so the area must have cleared this for
        // its parts.
        EXPECT_FALSE(scriptBoolAt(*scale, w::bIsSelectable));
        for (UButtonWindow* button : {dec, inc}) {
            EXPECT_TRUE(scriptBoolAt(*button, b::bAutoRepeat));
            EXPECT_EQ(scriptValueAt<float>(*button, b::initialDelay), 0.5f);
            EXPECT_EQ(scriptValueAt<float>(*button, b::repeatRate), 0.1f);
            EXPECT_FALSE(scriptBoolAt(*button, w::bIsSelectable));
        }
    }
    // The clip window's requests to lay out again stop here, marking the area.
    setScriptValueAt(*area, w::bNeedsReconfigure, uint32_t{0});
    EXPECT_FALSE(area->childRequestedReconfiguration(clip()));
    EXPECT_TRUE(flag(w::bNeedsReconfigure));
    EXPECT_EQ(count(f.takeEvents(), "ChildRequestedReconfiguration"), 0u);
}

TEST_F(ScrollAreas, ContentThatFitsShowsNoBar) {
    layOut(50, 50);
    EXPECT_FALSE(flag(sa::bHLastShow));
    EXPECT_FALSE(flag(sa::bVLastShow));
    EXPECT_EQ(areaBoxOf(*clip()), (AreaBox{3, 3, 94, 94}));
    // A bar that isn't needed is laid out with no width at the area's right edge, 100, and keeps
    // the clip window's top and height.
    EXPECT_EQ(areaBoxOf(*vManager()), (AreaBox{100, 3, 0, 94}));
}

TEST_F(ScrollAreas, TallContentShowsTheVerticalBarAndIsForcedToTheClipWidth) {
    test::SizedWindow* content = layOut(50, 500);
    EXPECT_FALSE(flag(sa::bHLastShow));
    EXPECT_TRUE(flag(sa::bVLastShow));
    // 100 - 2 x 3 margin - 10 bar - 3 distance.
    EXPECT_EQ(areaBoxOf(*clip()), (AreaBox{3, 3, 81, 94}));
    // The bar starts after the clip window and the distance, 3 + 81 + 3 = 87, and ends at 97,
    // leaving the right margin of 3.
    EXPECT_EQ(areaBoxOf(*vManager()), (AreaBox{87, 3, 10, 94}));
    // The width is forced from the preferred 50 to the clip window's 81, while the height stays as
    // preferred and is what gets scrolled.
    EXPECT_EQ(content->width(), 81.0f);
    EXPECT_EQ(content->height(), 500.0f);
}

TEST_F(ScrollAreas, WideAndTallContentShowsBothBars) {
    // Called without arguments, the native enables both bars; the wheel test passes false twice to
    // disable them.
    runVoid(area, 1700, {});
    EXPECT_TRUE(hManager()->isVisible());
    EXPECT_FALSE(scriptBoolAt(*clip(), cl::bForceChildWidth));
    test::SizedWindow* content = layOut(500, 500);
    EXPECT_TRUE(flag(sa::bHLastShow));
    EXPECT_TRUE(flag(sa::bVLastShow));
    // Each bar takes its 10 and the distance of 3 from one side, so both sides shrink from 94 to
    // 81.
    EXPECT_EQ(areaBoxOf(*clip()), (AreaBox{3, 3, 81, 81}));
    EXPECT_EQ(areaBoxOf(*hManager()), (AreaBox{3, 87, 81, 10}));
    EXPECT_EQ(areaBoxOf(*vManager()), (AreaBox{87, 3, 10, 81}));
    // Content that fits again: the iteration starts from the last result and takes both away.
    content->preferredWidth = 50;
    content->preferredHeight = 50;
    area->configurationChanged();
    EXPECT_FALSE(flag(sa::bHLastShow));
    EXPECT_FALSE(flag(sa::bVLastShow));
    EXPECT_EQ(areaBoxOf(*clip()), (AreaBox{3, 3, 94, 94}));
}

TEST_F(ScrollAreas, WithoutHidingAnEnabledBarAlwaysTakesSpace) {
    runVoid(area, 1703, {boolArg(false)});
    EXPECT_FALSE(flag(sa::bHideScrollbars));
    layOut(50, 50);
    EXPECT_TRUE(flag(sa::bVLastShow));
    // Only the width gives way to a bar. The horizontal one is still disabled, so the height stays
    // 94 even though hiding is off.
    EXPECT_EQ(areaBoxOf(*clip()), (AreaBox{3, 3, 81, 94}));
    EXPECT_EQ(areaBoxOf(*vManager()), (AreaBox{87, 3, 10, 94}));
}

TEST_F(ScrollAreas, APreferredSizeQueryKeepsAGivenWidth) {
    f.containers.sized(clip(), 50, 500);
    float width = 100.0f;
    float height = 0.0f;
    area->parentRequestedPreferredSize(true, width, false, height);
    EXPECT_EQ(width, 100.0f);
    // The content's 500 plus a margin of 3 above and below.
    EXPECT_EQ(height, 506.0f);
    // Without a visible clip window the answer is 10 x 10.
    setScriptValueAt(*clip(), w::bIsVisible, uint32_t{0});
    area->parentRequestedPreferredSize(true, width, false, height);
    // The fallback replaces even a width that was passed in as given: 100 went in.
    EXPECT_EQ(width, 10.0f);
    EXPECT_EQ(height, 10.0f);
}

TEST_F(ScrollAreas, TheWheelStepsTheVerticalScaleOnlyWhileItShowsButIsAlwaysHandled) {
    // The range is set directly instead of by a layout. The last position is 10 - 2 = 8, so a step
    // forward from 0 has room to move.
    vScale()->setSpanAndPositions(2, 10);
    EXPECT_TRUE(area->mouseButtonPressed(0, 0, 237, 1));
    EXPECT_EQ(vScale()->position(), 1);
    // The step reaches the clip window too, so its child offset must match the scale's position.
    EXPECT_EQ(scriptValueAt<int32_t>(*clip(), cl::childV), 1);
    runVoid(area, 1700, {boolArg(false), boolArg(false)});
    EXPECT_FALSE(vManager()->isVisible());
    // Still answered with true, although the position below stays at 1.
    EXPECT_TRUE(area->mouseButtonPressed(0, 0, 237, 1));
    EXPECT_EQ(vScale()->position(), 1);
    EXPECT_FALSE(area->mouseButtonPressed(0, 0, 1, 1));
}

TEST_F(ScrollAreas, TheClipWindowAndTheScalesFollowEachOtherAndTheExchangeEnds) {
    layOut(50, 500);
    // 500 units of content, 94 of them visible.
    EXPECT_EQ(vScale()->span(), 94);
    EXPECT_EQ(vScale()->positionCount(), 500);
    // The content is forced to the clip window's width, so its horizontal extent is 81 and not the
    // preferred 50.
    EXPECT_EQ(hScale()->positionCount(), 81);
    f.takeEvents();
    clip()->setChildPosition(0, 30);
    EXPECT_EQ(vScale()->position(), 30);
    Events events = f.takeEvents();
    EXPECT_EQ(count(events, "GrantingArea0.ClipPositionChanged(ClipWindow0, 0, 30)"), 1u);
    // ScaleWindow1 is the vertical scale. Its thumb's far end is position plus span, 30 + 94 =
    // 124.
    EXPECT_EQ(count(events, "GrantingArea0.ScaleRangeChanged(ScaleWindow1, 30, 124, "), 1u);
    // Now the change starts at the scale and must reach the clip window. One event of each kind
    // means that the answering update isn't sent back round again.
    vScale()->stepPosition(scaleStep::forward);
    EXPECT_EQ(scriptValueAt<int32_t>(*clip(), cl::childV), 31);
    events = f.takeEvents();
    EXPECT_EQ(count(events, "ClipPositionChanged"), 1u);
    EXPECT_EQ(count(events, "ScaleRangeChanged"), 1u);
}

TEST_F(ScrollAreas, ClipAttributesSizeTheScalesOnlyForItsOwnClipWindow) {
    // The first two numbers are the spans and the last two the position counts, horizontal before
    // vertical. A count of 0 is raised to 1, as the horizontal scale shows.
    EXPECT_TRUE(area->clipAttributesChanged(clip(), 5, 6, 0, 20));
    EXPECT_EQ(hScale()->span(), 5);
    EXPECT_EQ(hScale()->positionCount(), 1);
    EXPECT_EQ(vScale()->span(), 6);
    EXPECT_EQ(vScale()->positionCount(), 20);
    // The vertical scale stands in for a foreign sender: the call is refused and the 7s must not
    // reach either scale.
    EXPECT_FALSE(area->clipAttributesChanged(vScale(), 7, 7, 7, 7));
    EXPECT_EQ(vScale()->span(), 6);
    EXPECT_FALSE(area->clipPositionChanged(vScale(), 3, 3));
    EXPECT_EQ(vScale()->position(), 0);
}

TEST_F(ScrollAreas, MarginAndDistanceNativesReconfigureOnlyOnAChange) {
    // Reads the flag and clears it in one go, so each check covers just the calls made since the
    // one before.
    const auto marked = [&] {
        const bool was = flag(w::bNeedsReconfigure);
        setScriptValueAt(*area, w::bNeedsReconfigure, uint32_t{0});
        return was;
    };
    // Called for its clearing alone, as building the area may have left the flag set.
    marked();
    f.takeEvents();
    // These calls repeat the values already in force: margins of 3, a distance of 3 and, with the
    // argument left out, hiding switched on.
    runVoid(area, 1702, {floatArg(3), floatArg(3)});
    runVoid(area, 1701, {floatArg(3)});
    runVoid(area, 1703, {});
    EXPECT_FALSE(marked());
    EXPECT_EQ(count(f.takeEvents(), "ChildRequestedReconfiguration"), 0u);
    // One differing margin is enough; the width is the same as before.
    runVoid(area, 1702, {floatArg(3), floatArg(5)});
    EXPECT_EQ(scriptValueAt<float>(*area, sa::marginHeight), 5.0f);
    EXPECT_TRUE(marked());
    EXPECT_EQ(count(f.takeEvents(), "ChildRequestedReconfiguration"), 1u);
    runVoid(area, 1701, {floatArg(4)});
    EXPECT_TRUE(marked());
}

TEST_F(ScrollAreas, HeldArrowButtonsStepAfterTheDelayThenAtTheRepeatRate) {
    vScale()->setSpanAndPositions(1, 10);
    auto* down = part<UButtonWindow>(sa::DownButton);
    // This test runs no layout, so the button gets its visibility and size by hand; the presses at
    // 5, 5 must fall inside it.
    setScriptValueAt(*down, w::bIsVisible, uint32_t{1});
    down->width() = 10.0f;
    down->height() = 10.0f;
    // A release before the delay steps nothing: repeating buttons activate only by repetition.
    EXPECT_TRUE(down->mouseButtonPressed(5, 5, 1, 1));
    tickGui(0.4f);
    EXPECT_TRUE(down->mouseButtonReleased(5, 5, 1, 1));
    EXPECT_EQ(vScale()->position(), 0);

    EXPECT_TRUE(down->mouseButtonPressed(5, 5, 1, 1));
    // The hold is timed from the new press. Had the earlier 0.4 s been carried over, 0.7 s would
    // already be past the delay of 0.5 s and a step would show.
    tickGui(0.3f);
    EXPECT_EQ(vScale()->position(), 0);
    tickGui(0.25f); // 0.55 s held: the first step, the next one due at 0.6 s
    EXPECT_EQ(vScale()->position(), 1);
    // 0.57 s held, still short of 0.6 s.
    tickGui(0.02f);
    EXPECT_EQ(vScale()->position(), 1);
    // 0.62 s held. The second step is due at 0.5 + 0.1 s, counted from when the first was due;
    // counted from the tick that made it, at 0.55 s, it would not come before 0.65 s.
    tickGui(0.05f);
    EXPECT_EQ(vScale()->position(), 2);
    down->mouseButtonReleased(5, 5, 1, 1);
    // Long enough for many repeats, so an unchanged position shows that the release ended them.
    tickGui(1.0f);
    EXPECT_EQ(vScale()->position(), 2);
}

} // namespace
} // namespace hv::extension
