// The orthographic panes driven through the real program and frame loop: clicks and drags by pane name,
// the undo steps they leave, and what the panes draw.
#include "HiddenWindow.h"
#include "ProgramRun.h"
#include "ShotPixels.h"

#include "editor/program/Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

struct StateLine {
    std::string selected;
    float x = NAN, y = NAN, z = NAN;
    int undo = -1;
};

std::vector<StateLine> stateLines(const std::string& out) {
    std::vector<StateLine> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        char selected[128] = {};
        StateLine s;
        if (std::sscanf(line.c_str(), "state selected=%127s location=%f,%f,%f rotation=%*d,%*d,%*d actors=%*u undo=%d",
                        selected, &s.x, &s.y, &s.z, &s.undo) == 5) {
            s.selected = selected;
            lines.push_back(s);
        }
    }
    return lines;
}

// Every actor of a new map stands at the origin, under the top view's centre: the first in the list wins.
TEST(OrthoPaneProgram, ClickSelectsTheFirstActorUnderTheMouse) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at '1:clickview top 0.5 0.5' --at 4:state "
                                        "--at '5:clickview top 0.9 0.9' --at 8:state --frames 9");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<StateLine> states = stateLines(outcome.out);
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_EQ(states[0].selected, "LevelInfo0");
    EXPECT_EQ(states[0].undo, 0); // a click without movement leaves no step
    EXPECT_EQ(states[1].selected, "None");
}

TEST(OrthoPaneProgram, SnappedDragMovesInGridStepsAndLeavesOneStep) {
    hv::test::TempDir dir;
    std::string args = "--new T --at '0:exec grid 16' --at '1:dragview top 0.5 0.5 0.8 0.5'";
    for (int frame = 3; frame <= 10; ++frame)
        args += " --at " + std::to_string(frame) + ":state";
    args += " --at 13:state --frames 14";
    ProgramOutcome outcome = runProgram(dir, onGameDataTree, args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<StateLine> states = stateLines(outcome.out);
    ASSERT_EQ(states.size(), 9u) << outcome.out;
    float last = 0.0f;
    for (const StateLine& s : states) {
        EXPECT_EQ(s.selected, "LevelInfo0");
        EXPECT_EQ(std::fmod(s.x, 16.0f), 0.0f) << s.x;
        EXPECT_GE(s.x, last);
        EXPECT_EQ(s.y, 0.0f);
        EXPECT_EQ(s.z, 0.0f);
        last = s.x;
    }
    EXPECT_GT(last, 500.0f); // 0.3 of a pane over 400 pixels wide at 0.08 pixels a unit
    EXPECT_EQ(states.back().undo, 1);
}

TEST(OrthoPaneProgram, ZeroLengthDragLeavesNoStep) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree, "--new T --at '1:dragview top 0.5 0.5 0.5 0.5' --at 13:state --frames 14");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<StateLine> states = stateLines(outcome.out);
    ASSERT_EQ(states.size(), 1u) << outcome.out;
    EXPECT_EQ(states[0].selected, "LevelInfo0");
    EXPECT_EQ(states[0].x, 0.0f);
    EXPECT_EQ(states[0].undo, 0);
}

class OrthoPaneFrames : public HiddenWindow {
protected:
    void SetUp() override {
        options.width = 1000;
        options.height = 600;
        HiddenWindow::SetUp();
    }
};

// Each orthographic canvas is filled with its dark colour: sampled between grid lines near its centre (the
// 256-unit grid at zoom 0.08 is 20.48 pixels apart, with lines through the centre). The top view's +Y runs
// down and the others' Z up: an edge at world y = 512 in the top view lies below the centre.
TEST_F(OrthoPaneFrames, CanvasesFilledAndTheGridWhereTheViewsPutIt) {
    hv::test::TempDir dir;
    options.frames = 2;
    Editor editor(program.window, options, "halvan");
    editor.viewports().setLevelEdges({{{-64, 512, 0}, {64, 512, 0}}, {{-64, 0, 512}, {64, 0, 512}}});
    editor.harness().queueAtEntry(1, "shot " + (dir.path() / "panes.bmp").string());
    editor.run();
    ASSERT_EQ(editor.frameErrors(), 0);
    const std::filesystem::path shot = dir.path() / "panes.bmp";
    for (const char* pane : {"top", "front", "side"}) {
        SCOPED_TRACE(pane);
        ASSERT_TRUE(editor.viewports().paneRegions().contains(pane));
        const PaneRegion& r = editor.viewports().paneRegions().at(pane);
        EXPECT_EQ(pixelAt(shot, r.x + 0.5f * r.width + 10, r.y + 0.5f * r.height + 10), (std::vector<int>{20, 20, 24}));
    }
    // The edges lie 40.96 pixels from the centres, over a minor grid line: below the centre in the top view
    // and above it in the front view; the mirrored place shows only the dark grid line.
    const auto red = [&](const char* pane, float dy) {
        const PaneRegion& r = editor.viewports().paneRegions().at(pane);
        // The line is anti-aliased across the two rows around its centre; the brighter one counts.
        int brightest = -1;
        for (float row : {0.0f, 1.0f}) {
            const std::vector<int> rgb = pixelAt(shot, r.x + 0.5f * r.width + 2, r.y + 0.5f * r.height + dy + row);
            if (!rgb.empty())
                brightest = std::max(brightest, rgb[0]);
        }
        return brightest;
    };
    EXPECT_GT(red("top", 40.96f), 100);
    EXPECT_LT(red("top", -40.96f), 60);
    EXPECT_GT(red("front", -40.96f), 100);
    EXPECT_LT(red("front", 40.96f), 60);
}

} // namespace
} // namespace hv::editor
