// Scale windows: positions and values, the events of each change, the thumb's geometry, mouse, wheel and
// keys, the ticks drawn, and positions near the ends of the int range.
#include "core/ScriptValues.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UScaleWindow.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/ScaleWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace s = offsets::ScaleWindow;
namespace w = offsets::Window;
using Events = std::vector<std::string>;
using test::played;

// A horizontal scale 120 x 20 whose bar is stretched inside margins of 10: the track runs from 10 to 109.
class ScaleWindows : public ::testing::Test {
protected:
    void set(std::uint64_t offset, int32_t value) { setScriptValueAt(*scale, offset, value); }
    void setFloat(std::uint64_t offset, float value) { setScriptValueAt(*scale, offset, value); }
    void setFlag(std::uint64_t offset, bool on) { setScriptValueAt(*scale, offset, uint32_t{on ? 1u : 0u}); }
    float at(std::uint64_t offset) const { return scriptValueAt<float>(*scale, offset); }
    // Span mode with N positions, a thumb over S of them, at P.
    void spanScale(int32_t n, int32_t span, int32_t p) {
        setFlag(s::bSpanThumb, true);
        set(s::numPositions, n);
        set(s::spanRange, span);
        set(s::currentPos, p);
        scale->layoutScale();
        f.takeEvents();
    }

    test::ScaleWindowFixture f;
    UClass* noting = f.noting("NotingScale", "Extension.ScaleWindow",
                              {{"ScalePositionChanged"}, {"ScaleRangeChanged"}, {"ScaleAttributesChanged"}});
    UScaleWindow* scale = [this] {
        UScaleWindow* made = f.scale(noting, f.root(), 0, 0, 120, 20);
        setScriptValueAt(*made, s::bStretchScale, uint32_t{1});
        setScriptValueAt(*made, s::marginWidth, 10.0f);
        setScriptValueAt(*made, s::ThumbWidth, 8.0f);
        setScriptValueAt(*made, s::ThumbHeight, 10.0f);
        made->layoutScale();
        return made;
    }();
};

TEST_F(ScaleWindows, InitWindowSetsTheDefaultsAndPositionsMapToValuesAndText) {
    EXPECT_EQ(scale->positionCount(), 10);
    EXPECT_EQ(scale->span(), 1);
    EXPECT_EQ(scriptValueAt<int32_t>(*scale, s::thumbStep), 1);
    EXPECT_EQ(scriptValueAt<int32_t>(*scale, s::initialPos), -1);
    EXPECT_EQ(at(s::toValue), 1.0f);
    EXPECT_EQ(at(s::initialDelay), 0.5f);
    EXPECT_EQ(scriptValueAt<uint8_t>(*scale, s::tickStyle), 2);
    EXPECT_EQ(scriptValueAt<Color>(*scale, s::thumbBorderColor), (Color{255, 255, 255, 255}));
    EXPECT_TRUE(scriptBoolAt(*scale, s::bDrawEndTicks));
    EXPECT_TRUE(scriptBoolAt(*scale, w::bIsSelectable));
    EXPECT_EQ(scale->lastPosition(), 9);

    // Position 3 of 0..9 is worth 3/9; the empty format is "%d".
    set(s::currentPos, 3);
    EXPECT_FLOAT_EQ(scale->positionValue(3), 1.0f / 3.0f);
    EXPECT_EQ(scale->valueText(), "0");
    scale->enumText = {"", "", "", "three"};
    EXPECT_EQ(scale->valueText(), "three");
    scale->enumText[3].clear();
    EXPECT_EQ(scale->valueText(), "0");
}

TEST_F(ScaleWindows, SpanModeStepsToTheLastPositionAndReportsTheRange) {
    spanScale(10, 3, 6);
    EXPECT_EQ(scale->lastPosition(), 7);
    scale->stepPosition(scaleStep::pageForward);
    EXPECT_EQ(scale->position(), 7);
    EXPECT_EQ(
        f.takeEvents(),
        (Events{played("Click"), "NotingScale0.ScaleAttributesChanged(NotingScale0, 7, 3, 10)",
                played("Drag"), "NotingScale0.ScaleRangeChanged(NotingScale0, 7, 10, 1, 1.42857, true)"}));
    // At the end the step still clicks and sends a final event, but nothing moved.
    scale->stepPosition(scaleStep::pageForward);
    EXPECT_EQ(
        f.takeEvents(),
        (Events{played("Click"), "NotingScale0.ScaleRangeChanged(NotingScale0, 7, 10, 1, 1.42857, true)"}));
}

TEST_F(ScaleWindows, StepsClickFirstAndAlwaysEndWithAFinalEvent) {
    scale->stepPosition(scaleStep::back);
    EXPECT_EQ(scale->position(), 0);
    EXPECT_EQ(f.takeEvents(),
              (Events{played("Click"), "NotingScale0.ScalePositionChanged(NotingScale0, 0, 0, true)"}));
    scale->stepPosition(scaleStep::last);
    EXPECT_EQ(f.takeEvents(),
              (Events{played("Click"), "NotingScale0.ScaleAttributesChanged(NotingScale0, 9, 1, 10)",
                      played("Drag"), "NotingScale0.ScalePositionChanged(NotingScale0, 9, 1, true)"}));
    // thumbStep not above 0 steps by 1; outside span mode a page is 4.
    set(s::thumbStep, -3);
    scale->stepPosition(scaleStep::stepBack);
    EXPECT_EQ(scale->position(), 8);
    scale->stepPosition(scaleStep::pageBack);
    EXPECT_EQ(scale->position(), 4);
    scale->stepPosition(99);
    EXPECT_EQ(scale->position(), 4);
}

TEST_F(ScaleWindows, AHiddenScaleReportsPositionsButNoAttributes) {
    setScriptValueAt(*scale, w::bIsVisible, uint32_t{0});
    scale->stepPosition(scaleStep::forward);
    EXPECT_EQ(f.takeEvents(), (Events{played("Click"), played("Drag"),
                                      "NotingScale0.ScalePositionChanged(NotingScale0, 1, 0.111111, true)"}));
}

TEST_F(ScaleWindows, SpanAndPositionsReportAPositionOnlyWhenItHadToMove) {
    spanScale(10, 3, 5);
    scale->setSpanAndPositions(3, 10);
    EXPECT_EQ(f.takeEvents(), Events{});
    // Still within the new range: attributes only.
    scale->setSpanAndPositions(0, 8);
    EXPECT_EQ(scale->span(), 1);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScaleAttributesChanged(NotingScale0, 5, 1, 8)"}));
    // Beyond it: clamped, with a final range event first.
    scale->setSpanAndPositions(4, 6);
    EXPECT_EQ(scale->position(), 2);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScaleRangeChanged(NotingScale0, 2, 6, 1, 3, true)",
                                      "NotingScale0.ScaleAttributesChanged(NotingScale0, 2, 4, 6)"}));
    // The tick position: only a change is reported, unless forced.
    scale->setTickPosition(2, false, true);
    EXPECT_EQ(f.takeEvents(), Events{});
    scale->setTickPosition(2, true, true);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScaleAttributesChanged(NotingScale0, 2, 4, 6)"}));
    scale->setTickPosition(-5, false, false);
    EXPECT_EQ(f.takeEvents(), (Events{"NotingScale0.ScaleRangeChanged(NotingScale0, 0, 4, 0, 2, false)",
                                      "NotingScale0.ScaleAttributesChanged(NotingScale0, 0, 4, 6)"}));
}

TEST_F(ScaleWindows, TheThumbIsPlacedOnTheTrackAndSizedToItsSpan) {
    struct Case {
        bool span;
        int32_t n, s, p;
        float start, length;
    };
    // The track is 100 long (10 to 109). Outside span mode the thumb is centred on trunc(99 p / 9 + 10.5);
    // in span mode it is trunc(S x 100 / N + 0.5) long, at least 6, at trunc((100 - length) p / (N - S)
    // + 10.5).
    for (const Case& c : {Case{false, 10, 1, 3, 39, 8}, Case{true, 10, 3, 7, 80, 30},
                          Case{true, 1000, 1, 0, 10, 6}, Case{true, 2, 5, 0, 10, 100}}) {
        setFlag(s::bSpanThumb, c.span);
        set(s::numPositions, c.n);
        set(s::spanRange, c.s);
        set(s::currentPos, c.p);
        scale->layoutScale();
        EXPECT_EQ(at(s::thumbX), c.start) << c.n << " " << c.s;
        EXPECT_EQ(at(s::thumbW), c.length) << c.n << " " << c.s;
        EXPECT_EQ(at(s::thumbY), 5.0f);
    }
    EXPECT_EQ(at(s::scaleW), 100.0f);
    EXPECT_EQ(at(s::absStartScale), 10.0f);
    EXPECT_EQ(at(s::absEndScale), 109.0f);

    // Caps lengthen the thumb; their cross size is the thumb's without its border.
    setFlag(s::bSpanThumb, false);
    setFloat(s::thumbBorderSize, 1);
    setFloat(s::preCapWidth, 2);
    setFloat(s::postCapWidth, 3);
    scale->layoutScale();
    EXPECT_EQ(at(s::thumbW), 15.0f);
    EXPECT_EQ(at(s::thumbH), 12.0f);
    EXPECT_EQ(at(s::preCapH), 10.0f);
    EXPECT_EQ(at(s::postCapH), 10.0f);

    // Insets that cross meet half way.
    setFloat(s::startOffset, 60);
    setFloat(s::endOffset, 50);
    scale->layoutScale();
    EXPECT_EQ(at(s::absStartScale), 64.5f);
    EXPECT_EQ(at(s::absEndScale), 64.5f);
}

TEST_F(ScaleWindows, PreferredSizeIsTheLargestPartWithBordersOnBothSidesAndTheMargins) {
    setScriptValueAt(*scale, s::marginWidth, 2.0f);
    setFloat(s::marginHeight, 3);
    setFloat(s::scaleWidth, 50);
    setFloat(s::scaleBorderSize, 1);
    setFloat(s::thumbBorderSize, 2);
    setScriptValueAt(*scale, s::tickTexture, static_cast<UObject*>(f.containers.buttons.gc.square));
    float width = 999.0f;
    float height = 0.0f;
    scale->parentRequestedPreferredSize(true, width, false, height);
    // Widths: bar 50 + 2, thumb 8 + 4, tick 16; heights: bar 2, thumb 10 + 4, tick 16.
    EXPECT_EQ(width, 56.0f);
    EXPECT_EQ(height, 22.0f);
}

TEST_F(ScaleWindows, APressOnTheThumbDragsItAndTheReleaseEndsWithAFinalEvent) {
    set(s::currentPos, 3);
    scale->layoutScale();
    // The thumb covers 39 to 47; a press at its centre grabs it without an offset.
    EXPECT_TRUE(scale->mouseButtonPressed(43, 10, 1, 1));
    EXPECT_EQ(scale->dragOffset, 0.0f);
    EXPECT_TRUE(scriptBoolAt(*scale, s::bDraggingThumb));
    EXPECT_EQ(f.takeEvents(), Events{played("Click")});
    // 65 is position trunc(55 x 9 / 99 + 0.5) = 5.
    scale->mouseMoved(65, 10);
    EXPECT_EQ(scale->position(), 5);
    EXPECT_EQ(f.takeEvents(),
              (Events{"NotingScale0.ScaleAttributesChanged(NotingScale0, 5, 1, 10)", played("Drag"),
                      "NotingScale0.ScalePositionChanged(NotingScale0, 5, 0.555556, false)"}));
    EXPECT_TRUE(scale->mouseButtonReleased(65, 10, 1, 1));
    EXPECT_FALSE(scriptBoolAt(*scale, s::bDraggingThumb));
    EXPECT_EQ(f.takeEvents(),
              (Events{"NotingScale0.ScalePositionChanged(NotingScale0, 5, 0.555556, true)", played("Set")}));
    scale->mouseMoved(100, 10);
    EXPECT_EQ(scale->position(), 5);
    EXPECT_FALSE(scale->mouseButtonReleased(100, 10, 1, 1));

    // Beside the thumb the press jumps there (no click) and drags on.
    EXPECT_TRUE(scale->mouseButtonPressed(100, 10, 1, 1));
    EXPECT_EQ(scale->position(), 8);
    EXPECT_TRUE(scriptBoolAt(*scale, s::bDraggingThumb));
    EXPECT_EQ(f.takeEvents(),
              (Events{"NotingScale0.ScaleAttributesChanged(NotingScale0, 8, 1, 10)", played("Drag"),
                      "NotingScale0.ScalePositionChanged(NotingScale0, 8, 0.888889, false)"}));
    EXPECT_FALSE(scale->mouseButtonPressed(100, 10, 2, 1));
}

TEST_F(ScaleWindows, InSpanModeAPressBesideTheThumbPages) {
    spanScale(10, 3, 0);
    // The thumb covers 10 to 40.
    EXPECT_TRUE(scale->mouseButtonPressed(100, 10, 1, 1));
    EXPECT_EQ(scale->position(), 3);
    EXPECT_FALSE(scriptBoolAt(*scale, s::bDraggingThumb));
    EXPECT_TRUE(scale->mouseButtonPressed(15, 10, 1, 1));
    EXPECT_EQ(scale->position(), 0);
    // A grab 20 into the 30-long thumb lies 5 past its centre.
    EXPECT_TRUE(scale->mouseButtonPressed(30, 10, 1, 1));
    EXPECT_TRUE(scriptBoolAt(*scale, s::bDraggingThumb));
    EXPECT_EQ(scale->dragOffset, 5.0f);
}

TEST_F(ScaleWindows, WheelAndKeysStepAlongTheScalesOwnAxis) {
    struct Case {
        uint8_t orientation;
        uint8_t key;
        bool answer;
        int32_t position;
    };
    for (const Case& c :
         {Case{0, 37, true, 4}, Case{0, 39, true, 6}, Case{0, 38, false, 5}, Case{0, 40, false, 5},
          Case{1, 37, false, 5}, Case{1, 39, false, 5}, Case{1, 38, true, 4}, Case{7, 40, true, 6},
          Case{0, 36, true, 0}, Case{1, 35, true, 9}, Case{0, 65, false, 5}}) {
        setScriptValueAt(*scale, s::orientation, c.orientation);
        set(s::currentPos, 5);
        EXPECT_EQ(scale->virtualKeyPressed(c.key, false), c.answer) << int{c.key};
        EXPECT_EQ(scale->position(), c.position) << int{c.key};
    }
    set(s::currentPos, 5);
    EXPECT_TRUE(scale->mouseButtonPressed(0, 0, 236, 1));
    EXPECT_EQ(scale->position(), 4);
    EXPECT_TRUE(scale->mouseButtonPressed(0, 0, 237, 1));
    EXPECT_EQ(scale->position(), 5);
}

TEST_F(ScaleWindows, AScriptThatAnswersFirstKeepsTheKeyAndThePress) {
    UClass* answering = f.noting("AnsweringScale", "Extension.ScaleWindow",
                                 {{"VirtualKeyPressed", true}, {"MouseButtonPressed", true}});
    UScaleWindow* own = f.scale(answering, f.root(), 0, 0, 120, 20);
    setScriptValueAt(*own, s::currentPos, 5);
    EXPECT_TRUE(own->virtualKeyPressed(36, false));
    EXPECT_TRUE(own->mouseButtonPressed(0, 0, 237, 1));
    EXPECT_EQ(own->position(), 5);
    EXPECT_EQ(f.takeEvents(), (Events{"AnsweringScale0.VirtualKeyPressed(36, false)",
                                      "AnsweringScale0.MouseButtonPressed(0, 0, 237, 1)"}));
}

TEST_F(ScaleWindows, TicksStandOnThePositionsInsideTheEnds) {
    UObject* tick = f.containers.buttons.gc.square; // 16 x 16
    setScriptValueAt(*scale, s::tickTexture, tick);
    setFlag(s::bDrawEndTicks, false);
    set(s::numPositions, 5);
    const auto tickXs = [&] {
        test::RecordingCanvas& canvas = f.containers.buttons.gc.canvas;
        canvas.calls.clear();
        scale->draw(f.containers.buttons.gc.gc);
        std::vector<float> xs;
        for (const auto& call : canvas.calls)
            if (call.kind == test::RecordingCanvas::Tile && call.texture == tick) {
                EXPECT_EQ(call.values[1], 2.0f);
                EXPECT_EQ(call.values[2], 16.0f);
                xs.push_back(call.values[0]);
            }
        return xs;
    };
    // Centres trunc(99 i / 4 + 10.5) = 35, 60, 84, less half a tick.
    EXPECT_EQ(tickXs(), (std::vector<float>{27, 52, 76}));
    // In span mode (thumb 20 long) the positions run to N: centres 30, 50, 70, 90.
    setFlag(s::bSpanThumb, true);
    EXPECT_EQ(tickXs(), (std::vector<float>{22, 42, 62, 82}));
}

TEST_F(ScaleWindows, TheTickLoopBoundIsWorkedBeyondTheIntRange) {
    set(s::numPositions, INT_MAX);
    setFlag(s::bSpanThumb, true);
    EXPECT_EQ(scale->tickRange().first, 0);
    EXPECT_EQ(scale->tickRange().end, int64_t{INT_MAX} + 1);
    setFlag(s::bSpanThumb, false);
    setFlag(s::bDrawEndTicks, false);
    EXPECT_EQ(scale->tickRange().first, 1);
    EXPECT_EQ(scale->tickRange().end, int64_t{INT_MAX} - 1);
}

TEST_F(ScaleWindows, PositionsNearTheIntLimitsStayWithinTheIntRange) {
    // A negative span puts lastPosition beyond INT_MAX: positions are still held to the int range.
    spanScale(10, INT_MIN, 0);
    EXPECT_EQ(scale->lastPosition(), int64_t{10} - INT_MIN);
    scale->setTickPosition(INT_MAX, false, true);
    EXPECT_EQ(scale->position(), INT_MAX);
    f.takeEvents();
    scale->stepPosition(scaleStep::stepForward);
    EXPECT_EQ(scale->position(), INT_MAX);
    // The thumb's far end, P + S, is worked in 64 bits and held to the int range.
    EXPECT_NE(f.takeEvents().back().find("ScaleRangeChanged(NotingScale0, 2147483647, -1, "),
              std::string::npos);
    // P - S and P + S: a page back goes past the end, a page forward (by a negative span) to the start.
    scale->stepPosition(scaleStep::pageBack);
    EXPECT_EQ(scale->position(), INT_MAX);
    scale->stepPosition(scaleStep::pageForward);
    EXPECT_EQ(scale->position(), 0);

    // A far drag on a scale of INT_MAX positions ends at the last one; NaN counts as position 0.
    setFlag(s::bSpanThumb, false);
    set(s::numPositions, INT_MAX);
    scale->layoutScale();
    EXPECT_EQ(scale->positionFromMouse(1e30f, 0), INT_MAX - 1);
    EXPECT_EQ(scale->positionFromMouse(-1e30f, 0), 0);
    EXPECT_EQ(scale->positionFromMouse(std::numeric_limits<float>::quiet_NaN(), 0), 0);
    EXPECT_EQ(scale->positionFromMouse(109, 0), INT_MAX - 1);
}

} // namespace
} // namespace hv::extension
