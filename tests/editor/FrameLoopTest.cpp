/*
 * Runs the editor's real frame loop with its outside calls replaced by ones that write to a log,
 * and checks which calls happen and in what order. A frame goes through events, a deferred
 * command, drawing, scheduled actions, an optional screenshot and the swap. The loop ends on a
 * quit event, at the frame limit or when the editor is already marked as not running. Exceptions
 * are caught per frame, counted and printed. A test calls record() before run(), and replaces
 * single calls only after record(), which would overwrite them.
 */
#include "HiddenWindow.h"

#include "editor/program/Editor.h"

#include "support/StderrCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <stdexcept>

namespace hv::editor {
namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// An editor on the hidden window whose outside calls are recorded.
class FrameLoop : public HiddenWindow {
protected:
    void record(Editor& editor) {
        editor.frameCalls().pollEvent = [this](SDL_Event& event) {
            // Returning false tells the loop that no events are left. Each pending quit is handed
            // out once, so a count of 1 gives one SDL_QUIT and then an empty queue.
            if (quitEvents == 0)
                return false;
            --quitEvents;
            event = {};
            event.type = SDL_QUIT;
            return true;
        };
        editor.frameCalls().swapWindow = [this] { log.push_back("swap"); };
        editor.frameCalls().command = [this](const std::string& line) { log.push_back("command " + line); };
        // Draws a small real window, so the GUI has something to render in the frame.
        editor.frameCalls().drawUi = [this](int, int) {
            ImGui::Begin("Panel");
            ImGui::Text("hello");
            ImGui::End();
            log.push_back("draw");
        };
        editor.frameCalls().frameActions = [this](int frame, int, int) {
            log.push_back("actions " + std::to_string(frame));
        };
        editor.frameCalls().screenshot = [this](const std::string& path) { log.push_back("shot " + path); };
    }

    int quitEvents = 0;
    Log log;
};

TEST_F(FrameLoop, QuitStillFinishesTheFrame) {
    Editor editor(program.window, options, "halvan");
    record(editor);
    // No frame limit is set here, so the quit event is what ends the loop. The frame that receives
    // it still runs its command, draws and swaps.
    quitEvents = 1;
    editor.defer("open Deck");
    editor.run();
    EXPECT_FALSE(editor.running());
    EXPECT_TRUE(editor.deferredCommand().empty());
    EXPECT_THAT(log, ElementsAre("command open Deck", "draw", "actions 0", "swap"));
}

TEST_F(FrameLoop, FrameLimitRunsExactlyThatManyFrames) {
    options.frames = 3;
    options.screenshot = "end.bmp";
    Editor editor(program.window, options, "halvan");
    record(editor);
    editor.run();
    // Frames count from 0, so a limit of 3 ends after frame 2. The screenshot is taken in that
    // last frame only, after its actions and before the swap.
    EXPECT_THAT(log, ElementsAre("draw", "actions 0", "swap", "draw", "actions 1", "swap", "draw",
                                 "actions 2", "shot end.bmp", "swap"));
    EXPECT_EQ(editor.frameErrors(), 0);
}

TEST_F(FrameLoop, DeferredCommandQueuedByACommandRunsNextFrame) {
    options.frames = 2;
    Editor editor(program.window, options, "halvan");
    record(editor);
    editor.frameCalls().command = [&](const std::string& line) {
        log.push_back("command " + line);
        // Defers a new command while the first is still running. The loop must clear its stored
        // command before making the call: cleared afterwards, "second" would be lost.
        if (line == "first")
            editor.defer("second");
    };
    editor.defer("first");
    editor.run();
    EXPECT_THAT(log, ElementsAre("command first", "draw", "actions 0", "swap", "command second", "draw",
                                 "actions 1", "swap"));
}

TEST_F(FrameLoop, NotRunningReturnsAtOnce) {
    Editor editor(program.window, options, "halvan");
    record(editor);
    // The flag is tested before the first frame, so not even a swap is logged.
    editor.setRunning(false);
    editor.run();
    EXPECT_TRUE(log.empty());
}

// A frame that throws is reported and ended; the loop goes on and the frame limit still ends it.
TEST_F(FrameLoop, ThrowingDrawIsCaughtPerFrame) {
    options.frames = 3;
    Editor editor(program.window, options, "halvan");
    record(editor);
    editor.frameCalls().drawUi = [&](int, int) {
        // The window and its child are still open when the exception leaves, so the loop has to
        // close them before the next frame can begin.
        ImGui::Begin("Left open");
        ImGui::BeginChild("child");
        log.push_back("draw");
        throw std::runtime_error("draw failed");
    };
    hv::test::StderrCapture errors;
    editor.run();
    EXPECT_EQ(errors.text(), "error: draw failed\nerror: draw failed\nerror: draw failed\n");
    EXPECT_EQ(editor.frameErrors(), 3);
    // The throw skips the frame's actions but not its swap, and failed frames count towards the
    // limit of 3.
    EXPECT_THAT(log, ElementsAre("draw", "swap", "draw", "swap", "draw", "swap"));
}

TEST_F(FrameLoop, ThrowingActionLeavesTheNextFrameIntact) {
    options.frames = 2;
    Editor editor(program.window, options, "halvan");
    record(editor);
    editor.frameCalls().frameActions = [&](int frame, int, int) {
        log.push_back("actions " + std::to_string(frame));
        // Only frame 0 throws, after drawing is done. It still swaps, and frame 1 gets its own
        // number and runs in full, so one error is counted.
        if (frame == 0)
            throw std::runtime_error("bad action");
    };
    hv::test::StderrCapture errors;
    editor.run();
    EXPECT_EQ(errors.text(), "error: bad action\n");
    EXPECT_EQ(editor.frameErrors(), 1);
    EXPECT_THAT(log, ElementsAre("draw", "actions 0", "swap", "draw", "actions 1", "swap"));
}

} // namespace
} // namespace hv::editor
