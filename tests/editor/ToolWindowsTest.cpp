// The tool verbs and windows on a new map: the map check and its Results window, the actor search, the
// Log window's command line and the level property verbs.
#include "PropertyGuiFixture.h"

#include "support/StderrCapture.h"

#include "core/UClass.h"
#include "core/UProperty.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

// Drives the tool part both through editor commands and through ImGui input events. The map check
// is replaced by a list of the test's choosing, and the windows are drawn without the rest of the
// editor.
class ToolWindowsTest : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        // Large enough for the windows at their first placement; the Results window, the lowest of
        // them, ends at y 560 + 280 = 840. The click positions in these tests count on those
        // placements.
        io->DisplaySize = ImVec2(1280, 900);
        levelInfo = actorOfClass("LevelInfo");
        playerStart = actorOfClass("PlayerStart");
        brush = actorOfClass("Brush");
        // A fatal failure in SetUp keeps the test body from running, so the tests use these three
        // pointers without checking them.
        ASSERT_TRUE(levelInfo && playerStart && brush);
    }

    // The map check reports this list in place of the level's own problems.
    void checkFinds(std::vector<MapCheckProblem> problems) {
        // The list is captured by value, so the checker can run again after the caller's list is
        // gone. It also captures the fixture, for the counter.
        editor->tools().mapChecker = [this, problems](const ULevel&) {
            ++checks;
            return problems;
        };
    }

    // One frame of the tool windows alone.
    void drawFrame() {
        // The frame is ended but not rendered: window state and input handling are all these tests
        // look at.
        ImGui::NewFrame();
        editor->tools().drawWindows();
        ImGui::EndFrame();
    }
    // Move, press and release get a frame each, because ImGui needs to see the pointer over an
    // item before the press, and a button acts on the release.
    void clickAt(ImVec2 at) {
        io->AddMousePosEvent(at.x, at.y);
        drawFrame();
        io->AddMouseButtonEvent(0, true);
        drawFrame();
        io->AddMouseButtonEvent(0, false);
        drawFrame();
    }
    // Down and up fall in separate frames, so the press is seen exactly once and the key is free
    // for the next call.
    void pressKey(ImGuiKey key) {
        io->AddKeyEvent(key, true);
        drawFrame();
        io->AddKeyEvent(key, false);
        drawFrame();
    }

    // The Results window's table row (0 is the first problem) at its first placement: under the title bar,
    // the button line and the header row, each row a text line with the cell padding.
    static ImVec2 resultRow(int row) {
        // 560 is the window's top edge. The header takes the first table line, so the middle of
        // row 0 is 1.5 lines below the table's top and that of row 1 is 2.5 lines below. The x of
        // 700 lies well inside the window's 360 to 1000.
        const ImGuiStyle& style = ImGui::GetStyle();
        const float line = ImGui::GetTextLineHeight() + 2 * style.CellPadding.y;
        const float tableTop = 560 + ImGui::GetFrameHeight() + style.WindowPadding.y +
                               ImGui::GetFrameHeight() + style.ItemSpacing.y;
        return {700, tableTop + line * (static_cast<float>(row) + 1.5f)};
    }

    const std::vector<std::string> logLines() const { return editor->logCapture().lines(); }

    UObject* levelInfo = nullptr;
    UObject* playerStart = nullptr;
    UObject* brush = nullptr;
    // How often the replaced map check has run, which tells a refused check from one that found
    // nothing.
    int checks = 0;
};

// ---- Map check ----

TEST_F(ToolWindowsTest, MapCheckReportsEachProblemThenTheCounts) {
    struct Case {
        std::vector<MapCheckProblem> problems;
        std::string lines;
        std::string status;
    };
    // The last case covers the odd inputs: a severity outside the enum is reported and counted as
    // a warning, which makes 1 error and 2 warnings, and a problem without an actor is reported
    // under "T" instead of an actor's name.
    const std::vector<Case> cases = {
        {{}, "map check: 0 errors, 0 warnings\n", "map check: 0 errors, 0 warnings"},
        {{{MapCheckSeverity::Warning, playerStart, "no path"},
          {MapCheckSeverity::Error, brush, "open brush"},
          {static_cast<MapCheckSeverity>(7), nullptr, "too big"}},
         "MapCheck: Warning: PlayerStart0: no path\nMapCheck: Error: Brush0: open brush\n"
         "MapCheck: Warning: T: too big\nmap check: 1 errors, 2 warnings\n",
         "map check: 1 errors, 2 warnings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Closed before each case, so finding it open afterwards is the work of this check, even
        // one with no problems.
        editor->ui().setResultsWindowOpen(false);
        checkFinds(c.problems);
        std::string err;
        {
            // The text has to be taken while the capture is alive; the block ends the capture
            // before the results are compared.
            hv::test::StderrCapture capture;
            EXPECT_TRUE(editor->command("mapcheck"));
            err = capture.text();
        }
        EXPECT_EQ(err, c.lines);
        EXPECT_EQ(editor->document().status(), c.status);
        EXPECT_EQ(editor->tools().mapCheckResults().size(), c.problems.size());
        EXPECT_TRUE(editor->ui().resultsWindowOpen());
    }
}

// The button and the verb need a level to check; without one nothing of the last check changes.
TEST_F(ToolWindowsTest, WithoutALevelTheMapCheckRunsNothing) {
    checkFinds({{MapCheckSeverity::Error, brush, "open brush"}});
    // Fills the list with one problem first, so the size of 1 at the end shows that the refused
    // checks did not empty it.
    ASSERT_TRUE(editor->command("mapcheck"));
    editor->document().close();
    // The first check counted one run; from here on any run at all would show.
    checks = 0;
    editor->ui().setResultsWindowOpen(false);
    editor->document().setStatus("before");
    EXPECT_FALSE(editor->command("mapcheck"));
    EXPECT_FALSE(editor->tools().runMapCheck());
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(editor->document().status(), "before");
    EXPECT_EQ(editor->tools().mapCheckResults().size(), 1u);
    EXPECT_FALSE(editor->ui().resultsWindowOpen());
}

TEST_F(ToolWindowsTest, ResultSelectsTheProblemsActor) {
    editor->document().setStatus("before");
    // The list is still empty, so even index 0 is out of range and the status must stay as it was.
    EXPECT_FALSE(editor->tools().toolCommand("result", "0")); // no check yet
    EXPECT_EQ(editor->document().status(), "before");

    checkFinds({{MapCheckSeverity::Error, brush, "open brush"},
                {MapCheckSeverity::Warning, nullptr, "too big"},
                {MapCheckSeverity::Warning, playerStart, "no path"}});
    ASSERT_TRUE(editor->tools().runMapCheck());
    struct Case {
        const char* argument;
        UObject* selected; // none: the verb fails
        const char* status;
    };
    // Row 1 has no actor, 3 is one past the end and the long number fits no integer type: all
    // three fail. Text without a number and a negative number both end at row 0, and a leading
    // blank is skipped.
    const Case cases[] = {
        {"abc", brush, "Brush0: open brush"},
        {" 2", playerStart, "PlayerStart0: no path"},
        {"0", brush, "Brush0: open brush"},
        {"1", nullptr, nullptr},
        {"3", nullptr, nullptr},
        {"-1", brush, "Brush0: open brush"},
        {"99999999999999999999999", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // A known selection and status before each case: a failing verb has to leave both, a
        // working one has to replace both.
        editor->document().selection().select(levelInfo);
        editor->document().setStatus("before");
        EXPECT_EQ(editor->tools().toolCommand("result", c.argument), c.selected != nullptr);
        EXPECT_EQ(editor->document().selection().primary(), c.selected ? c.selected : levelInfo);
        EXPECT_EQ(editor->document().selection().actors().size(), 1u);
        EXPECT_EQ(editor->document().status(), c.status ? c.status : "before");
    }
}

// The list outlives the level it came from: "result" still names the earlier level's actor.
TEST_F(ToolWindowsTest, ResultsSurviveANewLevel) {
    checkFinds({{MapCheckSeverity::Warning, playerStart, "no path"}});
    ASSERT_TRUE(editor->tools().runMapCheck());
    // The check is not run again for the new map, so row 0 can only come from the list made
    // before.
    ASSERT_TRUE(editor->newMap("Other"));
    EXPECT_TRUE(editor->command("result 0"));
    EXPECT_EQ(editor->document().status(), "PlayerStart0: no path");
}

TEST_F(ToolWindowsTest, ResultsWindowRowsRunTheResultVerb) {
    checkFinds(
        {{MapCheckSeverity::Error, brush, "open brush"}, {MapCheckSeverity::Warning, nullptr, "too big"}});
    ASSERT_TRUE(editor->tools().runMapCheck());
    // ImGui creates a window when it is first drawn, so there must be a frame before the lookup by
    // name.
    drawFrame();
    ImGuiWindow* window = ImGui::FindWindowByName("Results");
    ASSERT_NE(window, nullptr);
    // Compared as one vector so that a failure prints position and size together. `resultRow`
    // depends on this placement.
    EXPECT_EQ((std::vector<float>{window->Pos.x, window->Pos.y, window->Size.x, window->Size.y}),
              (std::vector<float>{360, 560, 640, 280}));

    clickAt(resultRow(0));
    EXPECT_EQ(editor->document().selection().primary(), brush);
    EXPECT_EQ(editor->document().status(), "Brush0: open brush");
    // The row of the level as a whole makes the verb fail and leaves the status.
    clickAt(resultRow(1));
    EXPECT_EQ(editor->document().selection().primary(), brush);
    EXPECT_EQ(editor->document().status(), "Brush0: open brush");

    // The close box clears the flag; the window keeps the place it had.
    const ImVec2 close(window->Pos.x + window->Size.x - ImGui::GetFrameHeight() * 0.5f - 2,
                       window->Pos.y + ImGui::GetFrameHeight() * 0.5f);
    // The close box sits at the right end of the title bar, which is one frame height tall, so its
    // middle is about half that height in from the corner.
    clickAt(close);
    EXPECT_FALSE(editor->ui().resultsWindowOpen());
}

// ---- Actor search ----

TEST_F(ToolWindowsTest, FindSetsTheFieldsFromItsWords) {
    // The case with an empty filter expects the actor after the primary; that is the second in the
    // list only if `levelInfo` is the first.
    ASSERT_EQ(editor->document().actors().front(), levelInfo);
    UObject* afterInfo = editor->document().actors()[1];
    // Longer than a search field holds: of the 70 characters the first 63 are kept.
    const std::string long70(70, 'q');
    struct Case {
        std::string argument;
        std::vector<std::string> fields; // Name, Class, Tag, Event
        UObject* found;
    };
    // Keys match in either case, an unknown key or a word without "=" is passed over, and a tab
    // separates words like a space. The later of two equal keys wins, and only the first "="
    // splits, so "name=a=b" searches for "a=b".
    const std::vector<Case> cases = {
        {"class=PlayerStart", {"", "PlayerStart", "", ""}, playerStart},
        {"Name=Door tag=x", {"Door", "", "x", ""}, nullptr},
        {"colour=red", {"", "", "", ""}, afterInfo}, // an empty filter: the actor after the primary
        {"event=" + long70, {"", "", "", long70.substr(0, 63)}, nullptr},
        {"CLASS=Brush class=PlayerStart\tname", {"", "PlayerStart", "", ""}, playerStart},
        {"name=a=b", {"a=b", "", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Leaves old text in two fields. "find" has to empty each field its words do not name, or
        // "stale" would turn up in the comparison.
        editor->command("find name=stale tag=stale");
        editor->ui().setSearchWindowOpen(false);
        editor->document().selection().select(levelInfo);
        EXPECT_EQ(editor->tools().toolCommand("find", c.argument), c.found != nullptr);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(editor->tools().searchField(i), c.fields[i]) << ToolWindows::searchKeys[i];
        const SearchFilter& filter = editor->tools().searchFilter();
        // The filter the search uses has to agree with the text in the fields, including the cut
        // at 63 characters.
        EXPECT_EQ((std::vector<std::string>{filter.name, filter.className, filter.tag, filter.event}),
                  c.fields);
        EXPECT_TRUE(editor->ui().searchWindowOpen());
        // Without a match the selection stays on `levelInfo`, though the window still opens and
        // the status still changes.
        EXPECT_EQ(editor->document().selection().primary(), c.found ? c.found : levelInfo);
        EXPECT_EQ(editor->document().status(),
                  c.found ? "found " + c.found->name.str() : "no matching actor");
    }
}

// Find next walks the actor list from the primary on and comes round again; hidden actors are found too.
TEST_F(ToolWindowsTest, FindNextMovesOnAndWraps) {
    const std::vector<UObject*>& actors = editor->document().actors();
    // The walk starts at the third actor from the end, so the index below needs at least three.
    ASSERT_GE(actors.size(), 3u);
    editor->document().selection().select(actors.back());
    ASSERT_TRUE(editor->command("hide"));
    editor->document().selection().select(actors[actors.size() - 3]);
    // A bare "find" empties the filter, so every actor matches and each step moves by exactly one:
    // second to last, last (the hidden one), then round to the front.
    ASSERT_TRUE(editor->command("find"));
    EXPECT_EQ(editor->document().selection().primary(), actors[actors.size() - 2]);
    ASSERT_TRUE(editor->command("findnext"));
    EXPECT_EQ(editor->document().selection().primary(), actors.back());
    ASSERT_TRUE(editor->command("findnext"));
    EXPECT_EQ(editor->document().selection().primary(), actors.front());
    EXPECT_EQ(editor->document().status(), "found " + actors.front()->name.str());
}

TEST_F(ToolWindowsTest, SearchWindowFollowsTypingAndListsTheMatches) {
    ASSERT_TRUE(editor->command("find class=Brush"));
    drawFrame();
    ImGuiWindow* window = ImGui::FindWindowByName("Search for Actors");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((std::vector<float>{window->Pos.x, window->Pos.y, window->Size.x, window->Size.y}),
              (std::vector<float>{400, 160, 360, 420}));
    const ImGuiStyle& style = ImGui::GetStyle();
    // The distance from one field to the next; Class is the second of the four, so its middle is
    // about 1.5 of these below the first field's top.
    const float field = ImGui::GetFrameHeight() + style.ItemSpacing.y;
    const float top = 160 + ImGui::GetFrameHeight() + style.WindowPadding.y;
    // Typing into the Class field replaces what "find" put there.
    clickAt({500, top + field * 1.5f});
    // Ctrl+A marks the whole text, so what is typed next takes the place of "Brush" and is not
    // added to it.
    io->AddKeyEvent(ImGuiMod_Ctrl, true);
    io->AddKeyEvent(ImGuiKey_A, true);
    drawFrame();
    io->AddKeyEvent(ImGuiKey_A, false);
    // Ctrl has to be up before the text arrives, as an ImGui text field ignores characters typed
    // while it is held.
    io->AddKeyEvent(ImGuiMod_Ctrl, false);
    io->AddInputCharactersUTF8("playerst");
    // Two frames, because ImGui may hold queued characters back to a later frame than the key
    // events sent before them.
    drawFrame();
    drawFrame();
    EXPECT_EQ(editor->tools().searchFilter().className, "playerst");
    EXPECT_EQ(editor->tools().searchField(1), std::string("playerst"));

    // Ctrl+F and F3 leave the keys to the field that has them.
    editor->document().selection().select(levelInfo);
    // The filter would match the player start by now, so an F3 that got through would move the
    // selection off `levelInfo`.
    pressKey(ImGuiKey_F3);
    EXPECT_EQ(editor->document().selection().primary(), levelInfo);

    // The list under the button: its one row selects and frames the actor, the status stays.
    editor->document().setStatus("before");
    // Below the four fields come the button and then the list's own padding. Half a text line
    // further down is the middle of the first row. "playerst" is part of a class name in another
    // case, and still finds PlayerStart.
    const float list =
        top + 4 * field + ImGui::GetFrameHeight() + style.ItemSpacing.y + style.WindowPadding.y;
    clickAt({500, list + ImGui::GetTextLineHeight() * 0.5f});
    EXPECT_EQ(editor->document().selection().primary(), playerStart);
    EXPECT_EQ(editor->document().status(), "before");
}

TEST_F(ToolWindowsTest, CtrlFOpensTheSearchAndF3FindsNext) {
    ASSERT_TRUE(editor->command("find class=PlayerStart"));
    // F3 has to work from the stored filter with the window closed.
    editor->ui().setSearchWindowOpen(false);
    editor->document().selection().select(levelInfo);
    pressKey(ImGuiKey_F3);
    EXPECT_EQ(editor->document().selection().primary(), playerStart);
    // Sent both as the modifier and as the key itself, and held down through both presses of F.
    io->AddKeyEvent(ImGuiMod_Ctrl, true);
    io->AddKeyEvent(ImGuiKey_LeftCtrl, true);
    drawFrame();
    pressKey(ImGuiKey_F);
    EXPECT_TRUE(editor->ui().searchWindowOpen());
    pressKey(ImGuiKey_F);
    EXPECT_TRUE(editor->ui().searchWindowOpen()); // set, not toggled
}

// ---- Window flags ----

TEST_F(ToolWindowsTest, LevelPropsAndLogShowAndHide) {
    struct Case {
        const char* verb;
        const char* argument;
        bool levelProperties;
        bool log;
    };
    // The rows run in order on the same two flags, each giving the state after its verb. Only the
    // exact word "close" hides: "Close" and "anything" open like an empty argument. Neither verb
    // touches the other's flag.
    const Case cases[] = {
        {"levelprops", "", true, false},
        {"levelprops", "close", false, false},
        {"levelprops", "open", true, false},
        {"levelprops", "Close", true, false},
        {"log", "", true, true},
        {"log", "close", true, false},
        {"log", "anything", true, true},
        {"log", "close", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " " + c.argument);
        editor->document().setStatus("before");
        EXPECT_TRUE(editor->tools().toolCommand(c.verb, c.argument));
        EXPECT_EQ(editor->ui().levelPropertiesOpen(), c.levelProperties);
        EXPECT_EQ(editor->ui().logWindowOpen(), c.log);
        EXPECT_EQ(editor->document().status(), "before");
    }
    // "close" hides without emptying; "clear" empties and shows.
    editor->logCapture().append("kept");
    ASSERT_TRUE(editor->command("log close"));
    EXPECT_EQ(logLines(), std::vector<std::string>{"kept"});
    ASSERT_TRUE(editor->command("log clear"));
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(editor->ui().logWindowOpen());
    // Other cases of the verbs are not tool verbs.
    EXPECT_FALSE(editor->tools().toolCommand("Log", ""));
    EXPECT_FALSE(editor->tools().toolCommand("mapCheck", ""));
}

// ---- Log window ----

TEST_F(ToolWindowsTest, LogCommandLineAppendsTheLineAndItsOutcome) {
    // `commandLine` is the field's own writable buffer, so the text must fit `commandLineSize`
    // with its terminator; snprintf sees to both.
    std::snprintf(editor->tools().commandLine(), ToolWindows::commandLineSize, "%s", "undo");
    // True means that a line was run, not that it worked: "undo" fails here and still gives true.
    // Only the empty line, left after the previous submit, gives false.
    EXPECT_TRUE(editor->tools().submitCommandLine());
    std::snprintf(editor->tools().commandLine(), ToolWindows::commandLineSize, "%s",
                  "find class=PlayerStart");
    EXPECT_TRUE(editor->tools().submitCommandLine());
    EXPECT_FALSE(editor->tools().submitCommandLine());
    // Each command adds two lines: itself after "> ", then the resulting status, with "failed: "
    // in front if the command failed.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"> undo", "failed: nothing to undo",
                                                    "> find class=PlayerStart", "found PlayerStart0"}));
    EXPECT_STREQ(editor->tools().commandLine(), "");
}

// Typed into the window's command line and entered; the field keeps the keyboard for the next command.
TEST_F(ToolWindowsTest, LogWindowRunsWhatIsTypedOnEnter) {
    ASSERT_TRUE(editor->command("log"));
    drawFrame();
    ImGuiWindow* window = ImGui::FindWindowByName("Log");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((std::vector<float>{window->Pos.x, window->Pos.y, window->Size.x, window->Size.y}),
              (std::vector<float>{360, 120, 640, 300}));
    // The command line is the last item in the window, so its middle is measured up from the
    // bottom edge at 120 + 300 = 420, less the padding and half a field.
    const float field = 120 + 300 - ImGui::GetStyle().WindowPadding.y - ImGui::GetFrameHeight() * 0.5f;
    clickAt({600, field});
    io->AddInputCharactersUTF8("undo");
    drawFrame();
    pressKey(ImGuiKey_Enter);
    drawFrame();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"> undo", "failed: nothing to undo"}));
    // Set while a text field is active, which shows that Enter did not take the keyboard away.
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
    // Enter on the empty line adds nothing.
    pressKey(ImGuiKey_Enter);
    EXPECT_EQ(logLines().size(), 2u);
}

// At the bottom the list follows new lines; scrolled up it stays where the user left it.
TEST_F(ToolWindowsTest, LogFollowsNewLinesOnlyFromTheBottom) {
    const auto appendLines = [this](int count) {
        for (int i = 0; i < count; ++i)
            editor->logCapture().append("line " + std::to_string(i));
        // Two frames, since ImGui learns the new content height in the first and can only scroll
        // to it in the next.
        drawFrame();
        drawFrame();
    };
    ASSERT_TRUE(editor->command("log"));
    appendLines(100);
    ImGuiWindow* log = ImGui::FindWindowByName("Log");
    ASSERT_NE(log, nullptr);
    // The lines are in a child window with a scroll position of its own, so that is the window to
    // measure, not "Log" itself.
    ASSERT_EQ(log->DC.ChildWindows.size(), 1u);
    ImGuiWindow* lines = log->DC.ChildWindows[0];
    const float firstEnd = lines->ScrollMax.y;
    EXPECT_GT(firstEnd, 0);
    // The first lines already have to leave the list at its end, otherwise there would be no
    // bottom to follow from.
    EXPECT_EQ(lines->Scroll.y, firstEnd);
    appendLines(50);
    EXPECT_GT(lines->ScrollMax.y, firstEnd);
    EXPECT_EQ(lines->Scroll.y, lines->ScrollMax.y);

    // The old end is above the present one after 50 more lines, so this counts as scrolled up. The
    // request takes effect in the next frame, which is why one is drawn before more lines are
    // added.
    ImGui::SetScrollY(lines, firstEnd);
    drawFrame();
    appendLines(50);
    EXPECT_EQ(lines->Scroll.y, firstEnd);
}

// What goes to standard error while the capture runs, the map check's report among it, reaches the log.
TEST_F(ToolWindowsTest, CapturedStandardErrorReachesTheLog) {
    checkFinds({{MapCheckSeverity::Error, brush, "open brush"}});
    ASSERT_TRUE(editor->logCapture().start());
    std::fprintf(stderr, "a line of our own\n");
    // The result is kept and asserted only after `stop`, so a failure cannot leave the test with
    // standard error still captured.
    const bool checked = editor->command("mapcheck");
    editor->logCapture().stop();
    ASSERT_TRUE(checked);
    const std::vector<std::string> lines = logLines();
    const auto at = std::find(lines.begin(), lines.end(), "a line of our own");
    ASSERT_NE(at, lines.end());
    // Compared from the test's own line on, as the log may hold other lines before it. Nothing may
    // come between or after the two lines of the report.
    EXPECT_EQ(
        std::vector<std::string>(at + 1, lines.end()),
        (std::vector<std::string>{"MapCheck: Error: Brush0: open brush", "map check: 1 errors, 0 warnings"}));
}

// ---- Level information ----

class LevelInfoVerbsTest : public ToolWindowsTest {
protected:
    // One request to set a property, noted down in place of being carried out.
    struct Call {
        UObject* object;
        std::string property;
        int32_t index;
        std::string text;
    };

    // A tool part of the editor's document whose property setting is recorded and answers `answer`.
    ToolWindows recordingTools(bool answer = true) {
        // The tools work on the editor's real document and log, but property changes and window
        // flags end up in this fixture. The host's functions hold `this`, so the tools must not
        // outlive the test.
        return ToolWindows(editor->document(), editor->logCapture(),
                           ToolWindows::Host{
                               .setProperty =
                                   [this, answer](UObject* object, const UProperty* property, int32_t index,
                                                  const std::string& text) {
                                       calls.push_back({object, property->name.str(), index, text});
                                       return answer;
                                   },
                               .isOpen = [this](ToolWindows::Window window) { return open[window]; },
                               .setOpen = [this](ToolWindows::Window window, bool on) { open[window] = on; },
                               .currentClass = [this] { return currentClass; },
                           });
    }

    // A window that was never set reads as closed, because looking up a missing key in the map
    // adds it as false.
    std::map<ToolWindows::Window, bool> open;
    UObject* currentClass = nullptr;
    std::vector<Call> calls;
};

TEST_F(LevelInfoVerbsTest, SetInfoGivesTheRestOfTheLineToTheFirstInfoActorWithTheProperty) {
    UObject* halvanInfo = actorOfClass("HalvanLevelInfo");
    ASSERT_NE(halvanInfo, nullptr);
    ToolWindows tools = recordingTools();
    // The blanks between the name and the value are dropped, while the one at the end belongs to
    // the value.
    EXPECT_TRUE(tools.toolCommand("setinfo", "Title  My Level "));
    // The name matches in any case and is passed on in its declared spelling. This property goes
    // to `halvanInfo`, where the title went to `levelInfo`.
    EXPECT_TRUE(tools.toolCommand("setinfo", "mapauthor Somebody"));
    // A name alone is a valid request: it sets the empty text.
    EXPECT_TRUE(tools.toolCommand("setinfo", "Title"));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].object, levelInfo);
    EXPECT_EQ(calls[0].property, "Title");
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].text, "My Level ");
    EXPECT_EQ(calls[1].object, halvanInfo);
    EXPECT_EQ(calls[1].property, "MapAuthor");
    EXPECT_EQ(calls[1].text, "Somebody");
    EXPECT_EQ(calls[2].text, "");

    // Emptied so that the last check covers all the failing forms together: none may reach the
    // property setter.
    calls.clear();
    EXPECT_FALSE(tools.toolCommand("setinfo", "NoSuchThing 1"));
    EXPECT_EQ(editor->document().status(), "no level property NoSuchThing");
    EXPECT_FALSE(tools.toolCommand("setinfo", ""));
    EXPECT_EQ(editor->document().status(), "no level property ");
    // With no level there is no info actor to search, and the verb fails with the same message as
    // for an unknown name.
    editor->document().close();
    EXPECT_FALSE(tools.toolCommand("setinfo", "Title x"));
    EXPECT_EQ(editor->document().status(), "no level property Title");
    EXPECT_TRUE(calls.empty());
}

// Through the editor the value lands in the level info as one undo step.
TEST_F(LevelInfoVerbsTest, SetInfoSetsTheValue) {
    ASSERT_TRUE(editor->command("setinfo Title  My Level"));
    EXPECT_EQ(editor->document().status(), "set Title");
    const UProperty* title = levelInfo->objectClass->findProperty(Name("Title"));
    ASSERT_NE(title, nullptr);
    // Reads the value back from the actor's own memory, at the property's offset in its block, and
    // not from what the command reported.
    EXPECT_EQ(title->exportText(levelInfo->propertyBlock + title->offset), "My Level");
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
}

TEST_F(LevelInfoVerbsTest, UseOffersTheSelectedActorToAnActorReference) {
    // The setter answers false, so the final call can show that the verb passes this answer on
    // even though the request was made.
    ToolWindows tools = recordingTools(false);
    EXPECT_FALSE(tools.toolCommand("use", "Base")); // no selection
    EXPECT_EQ(editor->document().status(), "nothing to use for Base");
    editor->document().selection().select(playerStart);
    EXPECT_FALSE(tools.toolCommand("use", "NoSuchThing"));
    EXPECT_EQ(editor->document().status(), "nothing to use for NoSuchThing");
    EXPECT_FALSE(tools.toolCommand("use", "DrawScale")); // a float takes no object
    EXPECT_EQ(editor->document().status(), "nothing to use for DrawScale");
    EXPECT_TRUE(calls.empty());

    // The current class is not an actor, so the actor itself is the first candidate Base takes; the
    // property command's result is the verb's.
    currentClass = playerStart->objectClass;
    EXPECT_FALSE(tools.toolCommand("use", "base"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].object, playerStart);
    EXPECT_EQ(calls[0].property, "Base");
    EXPECT_EQ(calls[0].index, 0);
    // Only the name is looked for, since the text is a written reference that may hold more than
    // that.
    EXPECT_NE(calls[0].text.find("PlayerStart0"), std::string::npos) << calls[0].text;
}

TEST_F(LevelInfoVerbsTest, UseSetsTheReference) {
    editor->document().selection().select(playerStart);
    ASSERT_TRUE(editor->command("use Owner"));
    EXPECT_EQ(editor->document().status(), "set Owner");
    const UProperty* owner = playerStart->objectClass->findProperty(Name("Owner"));
    ASSERT_NE(owner, nullptr);
    UObject* value = nullptr;
    // The property block is raw bytes, so the pointer is copied out rather than read through a
    // cast.
    std::memcpy(&value, playerStart->propertyBlock + owner->offset, sizeof value);
    // The selected actor is both the one changed and the one offered, so it becomes its own owner.
    EXPECT_EQ(value, playerStart);
}

} // namespace
} // namespace hv::editor::test
