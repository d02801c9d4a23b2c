/*
 * Runs the natives that size, place, convert and search windows by their script numbers and
 * compares what they leave in the window's slots, in the parent's event log or in the out
 * parameters. Out values come back through one script variable, Ratio, so a native with two outs
 * is called twice, with a plain expression standing in the place of the other. Events gather in a
 * shared list that a test clears just before the calls it measures, because building the windows
 * can log events too. The object called thing is passed where a window is expected, to pin down
 * the answer for a caller that is no window.
 */
#include "core/ScriptValues.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowNativesFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace o = offsets::Window;
using test::byteArg;
using test::floatArg;

class WindowGeometryNatives : public test::WindowNativesFixture {
protected:
    float at(const UWindow* window, std::uint64_t offset) { return scriptValueAt<float>(*window, offset); }
    // Counts logged events by prefix: rfind with start position 0 can match at the beginning of
    // the text and nowhere else. The argument after the event name is not compared, so requests
    // naming any child of that parent are counted.
    size_t reconfigurationsAsked(const std::string& parentName) {
        return static_cast<size_t>(std::count_if(windows.events.begin(), windows.events.end(), [&](const std::string& e) {
            return e.rfind(parentName + ".ChildRequestedReconfiguration", 0) == 0;
        }));
    }
};

TEST_F(WindowGeometryNatives, SizeSettersAskTheParentOncePerStep) {
    UWindow* parent = placed(root, 0, 0, 100, 100, true, windows.recordingClass);
    UWindow* child = placed(parent, 0, 0, 10, 10);
    const std::string name = test::WindowFixture::nameOf(parent);
    struct Case {
        uint16_t native;
        std::vector<float> values;
        size_t asks;
    };
    // The number of asks follows the steps a native takes: position with size and size alone ask
    // twice, a move alone asks nobody, and fixing one extent asks once. 1460 takes no values and
    // is the bare request.
    const std::vector<Case> cases = {{1430, {1, 2, 30, 40}, 2}, {1431, {50, 60}, 2}, {1432, {7, 8}, 0},
                                     {1433, {11}, 1},          {1434, {12}, 1},     {1460, {}, 1}};
    for (const Case& test : cases) {
        // Without this the count would add up over the cases.
        windows.events.clear();
        test::Bytecode args;
        for (float value : test.values)
            args.append(floatArg(value));
        runVoid(child, test.native, {args});
        EXPECT_EQ(reconfigurationsAsked(name), test.asks) << test.native;
    }
    // The cases share one child, so these values are what the whole sequence left behind: 7 and 8
    // come from 1432, the last case to give a position, 11 from 1433 and 12 from 1434.
    EXPECT_EQ(at(child, o::X), 7.0f);
    EXPECT_EQ(at(child, o::Y), 8.0f);
    EXPECT_EQ(at(child, o::hardcodedWidth), 11.0f);
    EXPECT_EQ(at(child, o::hardcodedHeight), 12.0f);
    EXPECT_TRUE(child->hardcodedWidthSet && child->hardcodedHeightSet);
    // The clearing natives are numbered the other way round from the setters: 1436 frees the width
    // and 1435 the height. The height flag is checked in between to show that one leaves the other
    // alone.
    runVoid(child, 1436, {});
    EXPECT_FALSE(child->hardcodedWidthSet);
    EXPECT_TRUE(child->hardcodedHeightSet);
    runVoid(child, 1435, {});
    EXPECT_FALSE(child->hardcodedHeightSet);

    // 1462 marks for a query without asking anyone; 1460 leaves the window's own mark alone.
    setScriptValueAt(*child, o::bNeedsReconfigure, uint32_t{0});
    runVoid(child, 1460, {});
    EXPECT_FALSE(scriptBoolAt(*child, o::bNeedsReconfigure));
    windows.events.clear();
    runVoid(child, 1462, {});
    EXPECT_TRUE(scriptBoolAt(*child, o::bNeedsQuery) && scriptBoolAt(*child, o::bNeedsReconfigure));
    EXPECT_EQ(reconfigurationsAsked(name), 0u);
}

TEST_F(WindowGeometryNatives, MarginsAreWrittenOnlyWhenGiven) {
    using Margins = std::vector<float>; // hMargin0, hMargin1, vMargin0, vMargin1 after the call
    // The expected values are grouped by axis while the call interleaves the axes, so a row's two
    // lists do not line up position by position.
    struct Case {
        std::vector<test::Bytecode> margins; // in parameter order: hMargin0, vMargin0, hMargin1, vMargin1
        Margins expected;
    };
    // A first margin given without its second sets both sides of that axis: 5 alone turns 1, 2
    // into 5, 5. A second margin given alone changes just its own side, so 7 gives 1, 7. With 5,
    // 6, 7, 8 the horizontal pair is 5, 7 and the vertical pair 6, 8.
    const std::vector<Case> cases = {
        {{}, {1, 2, 3, 4}},
        {{floatArg(5)}, {5, 5, 3, 4}},
        {{floatArg(5), floatArg(6)}, {5, 5, 6, 6}},
        {{test::skippedArg(), test::skippedArg(), floatArg(7)}, {1, 7, 3, 4}},
        {{test::skippedArg(), test::skippedArg(), test::skippedArg(), floatArg(8)}, {1, 2, 3, 8}},
        {{test::skippedArg(), floatArg(6), test::skippedArg(), floatArg(8)}, {1, 2, 6, 8}},
        {{floatArg(5), floatArg(6), floatArg(7), floatArg(8)}, {5, 7, 6, 8}},
    };
    UWindow* window = placed(root, 0, 0, 10, 10);
    // The margins go back to four different values before a call, so a margin that was kept can be
    // told from one that was written or copied from its partner.
    for (size_t i = 0; i < cases.size(); ++i) {
        setScriptValueAt(*window, o::hMargin0, 1.0f);
        setScriptValueAt(*window, o::hMargin1, 2.0f);
        setScriptValueAt(*window, o::vMargin0, 3.0f);
        setScriptValueAt(*window, o::vMargin1, 4.0f);
        // The two alignment bytes come before the margins and are given in all cases; the margins
        // are then appended, with skippedArg holding the place of one left out in the middle.
        test::Bytecode args = byteArg(2);
        args.append(byteArg(3));
        for (const test::Bytecode& margin : cases[i].margins)
            args.append(margin);
        runVoid(window, 1438, {args});
        EXPECT_EQ((Margins{at(window, o::hMargin0), at(window, o::hMargin1), at(window, o::vMargin0),
                           at(window, o::vMargin1)}),
                  cases[i].expected)
            << "case " << i;
        EXPECT_EQ(scriptValueAt<uint8_t>(*window, o::winHAlign), 2);
        EXPECT_EQ(scriptValueAt<uint8_t>(*window, o::winVAlign), 3);
    }
}

TEST_F(WindowGeometryNatives, ConvertingPointsBetweenWindows) {
    root->layoutX = 100;
    UWindow* a = placed(root, 10, 20, 50, 50);
    UWindow* b = placed(a, 5, 5, 10, 10);
    UWindow* gone = placed(root, 40, 40, 5, 5);
    UWindow::destroyWindow(gone);
    struct Case {
        UObject* from;
        UObject* to;
        float x, y;
    };
    // Absolute positions: root (100, 0), a (110, 20), b (115, 25); the destroyed window counts as the screen.
    const std::vector<Case> cases = {{b, b, 1, 2}, {b, root, 16, 27}, {root, b, -14, -23}, {gone, a, -109, -18},
                                     {b, nullptr, 116, 27}, {thing, nullptr, 1, 2}};
    // The point (1, 2) is made absolute with the source's position and then reduced by the
    // target's. From b to root that is 115 + 1 - 100 = 16 and 25 + 2 - 0 = 27; from root to b it
    // is 100 + 1 - 115 = -14 and 0 + 2 - 25 = -23. A None target, or a source that is no window,
    // adds no offset on its side.
    for (const Case& test : cases) {
        runVoid(nullptr, 1449, {test::objectArg(test.from), floatArg(1), floatArg(2), test::objectArg(test.to), var("Ratio"), floatArg(0)});
        EXPECT_EQ(value<float>("Ratio"), test.x);
        runVoid(nullptr, 1449, {test::objectArg(test.from), floatArg(1), floatArg(2), test::objectArg(test.to), floatArg(0), var("Ratio")});
        EXPECT_EQ(value<float>("Ratio"), test.y);
    }
}

// The left and top edges belong to the window and the right and bottom ones do not: with a width
// of 10, x = 0 is inside, 9.5 still is, and 10 is outside.
TEST_F(WindowGeometryNatives, PointTestsAreHalfOpen) {
    UWindow* window = placed(root, 0, 0, 10, 20);
    EXPECT_TRUE(run<uint32_t>(window, 1471, {floatArg(0), floatArg(0)}));
    EXPECT_FALSE(run<uint32_t>(window, 1471, {floatArg(10), floatArg(0)}));
    EXPECT_TRUE(run<uint32_t>(window, 1471, {floatArg(9.5f), floatArg(19.9f)}));
    EXPECT_FALSE(run<uint32_t>(thing, 1471, {floatArg(1), floatArg(1)}));
}

// Of overlapping siblings the one placed later lies on top, so high wins over low at (60, 60). The
// hidden window is placed last and would win everywhere if visibility were not checked.
TEST_F(WindowGeometryNatives, WindowUnderAPointSkipsHiddenAndTakesTheTopmost) {
    root->layoutX = 100;
    UWindow* low = placed(root, 10, 10, 100, 100);
    UWindow* high = placed(root, 50, 50, 100, 100);
    placed(root, 0, 0, 500, 500, false); // hidden, over everything
    UWindow* inner = placed(low, 5, 5, 10, 10);
    struct Case {
        UWindow* from;
        float x, y;
        UWindow* expected;
        float localX;
    };
    // The point is given in the caller's coordinates, yet the search covers the whole tree. In the
    // last row inner lies at 15, 15 of the root, so (-15, -15) is the root's own corner.
    const std::vector<Case> cases = {
        {root, 60, 60, high, 10},   // both siblings: the topmost
        {root, 16, 16, inner, 1},   // down into low's child
        {root, 5, 5, root, 5},      // under nothing shown: the root itself
        {inner, 1, 1, inner, 1},    // from a deep window, its own coordinates
        {inner, -15, -15, root, 0}, // ... converted into the root's
    };
    for (const Case& test : cases) {
        // The value -1 is none of the expected results, so a call that failed to write the out
        // parameter would show.
        value<float>("Ratio") = -1;
        EXPECT_EQ(run<UObject*>(test.from, 1472, {floatArg(test.x), floatArg(test.y), var("Ratio"), floatArg(0)}),
                  test.expected)
            << test.x << ", " << test.y;
        EXPECT_EQ(value<float>("Ratio"), test.localX);
    }
    value<float>("Ratio") = -1;
    // A caller that is no window gets None and, unlike with the size queries 1465 and 1466, the
    // out variable keeps its old value.
    EXPECT_EQ(run<UObject*>(thing, 1472, {floatArg(1), floatArg(1), var("Ratio"), floatArg(0)}), nullptr);
    EXPECT_EQ(value<float>("Ratio"), -1.0f);
    // A child that is no window ends the search at its level.
    setScriptValueAt<UObject*>(*root, o::lastChild, thing);
    // The same point found high before; now the search meets the foreign object first and stays
    // with the root.
    EXPECT_EQ(run<UObject*>(root, 1472, {floatArg(60), floatArg(60), var("Ratio"), floatArg(0)}), root);
}

TEST_F(WindowGeometryNatives, PreferredSizeAndGranularityOuts) {
    UWindow* window = placed(root, 0, 0, 10, 10);
    window->hardcodedWidthSet = 1;
    setScriptValueAt(*window, o::hardcodedWidth, 33.0f);
    // The hardcoded width is the answer, whatever number is passed in.
    EXPECT_EQ(run<float>(window, 1463, {floatArg(5)}), 33.0f);
    EXPECT_EQ(run<float>(thing, 1463, {floatArg(5)}), 0.0f);
    value<float>("Ratio") = 9;
    runVoid(window, 1465, {var("Ratio"), floatArg(0)}); // into a variable and into an expression
    EXPECT_EQ(value<float>("Ratio"), 33.0f);
    // For a caller that is no window the preferred size is written as 0 but the granularity as 1,
    // so both outs are set and neither keeps the earlier value.
    runVoid(thing, 1465, {var("Ratio"), floatArg(0)});
    EXPECT_EQ(value<float>("Ratio"), 0.0f);
    runVoid(thing, 1466, {var("Ratio"), floatArg(0)});
    EXPECT_EQ(value<float>("Ratio"), 1.0f);
    runVoid(window, 1466, {floatArg(0), var("Ratio")});
    EXPECT_EQ(value<float>("Ratio"), 1.0f);
}

TEST_F(WindowGeometryNatives, ShowAreaDefaultsToTheWholeWindow) {
    // The handler's body just notes the event with its parameters, which makes the defaults filled
    // in by the native readable in the log.
    test::ClassBuilder shows("ShowAreaWindow", windows.plainClass);
    shows.function("ChildRequestedShowArea")
        .param(PropertyKind::Object, "Child")
        .param(PropertyKind::Float, "X")
        .param(PropertyKind::Float, "Y")
        .param(PropertyKind::Float, "W")
        .param(PropertyKind::Float, "H")
        .code(test::Bytecode().native(test::WindowFixture::noteEventNative).end().bytes())
        .build();
    UWindow* parent = placed(root, 0, 0, 100, 100, true, shows.build());
    UWindow* child = placed(parent, 0, 0, 30, 40);
    windows.events.clear();
    runVoid(child, 1468, {});
    // Omitted arguments are replaced one by one: X is given as 1, Y falls back to 0, W to the
    // child's width of 30, and H is given as 4.
    runVoid(child, 1468, {floatArg(1), test::skippedArg(), test::skippedArg(), floatArg(4)});
    const std::string prefix = test::WindowFixture::nameOf(parent) + ".ChildRequestedShowArea(" +
                               test::WindowFixture::nameOf(child);
    EXPECT_EQ(windows.events, (std::vector<std::string>{prefix + ", 0, 0, 30, 40)", prefix + ", 1, 0, 30, 4)"}));
}

} // namespace
} // namespace hv::extension
