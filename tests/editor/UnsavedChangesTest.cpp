// Whether the level has unsaved changes, and the question the window asks before they would be lost.
#include "LevelFixture.h"

#include "editor/commands/CommandText.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

// The class list "add" looks classes up in.
class UnsavedChanges : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        editor->document().buildClassList();
    }
};

// Each list of lines runs on a new map; afterwards the level has changed exactly when `changes` says so.
TEST_F(UnsavedChanges, EditsAndBuildsChangeTheLevel) {
    struct Case {
        std::vector<std::string> lines;
        bool changes;
    };
    const Case cases[] = {
        {{"builder", "camera 10 20 30", "grid 32", "tab textures"}, false},
        {{"add Light"}, true},
        {{"builder", "move 16 0 0"}, true},
        {{"builder", "set Location (X=1,Y=2,Z=3)"}, true},
        {{"rebuild"}, true},
        {{"light"}, true},
        {{"paths define"}, true},
    };
    hv::test::StderrCapture errors;
    int map = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        ASSERT_TRUE(editor->newMap("T" + std::to_string(map++)));
        EXPECT_FALSE(editor->document().changed());
        for (const std::string& line : c.lines)
            ASSERT_TRUE(editor->command(line)) << editor->document().status();
        EXPECT_EQ(editor->document().changed(), c.changes);
    }
}

TEST_F(UnsavedChanges, SavingAndOpeningLeaveTheLevelUnchanged) {
    hv::test::StderrCapture errors;
    registerMap("Other");
    ASSERT_TRUE(editor->newMap("T"));
    ASSERT_TRUE(editor->command("add Light"));
    const Editor::MapWriter writer = editor->mapWriter();
    editor->setMapWriter([](ULevel*, const std::filesystem::path&, std::string& error) {
        error = "disk full";
        return false;
    });
    EXPECT_FALSE(editor->command("save"));
    EXPECT_TRUE(editor->document().changed());
    editor->setMapWriter(writer);
    ASSERT_TRUE(editor->command("saveas " + (dir.path() / "T.hv").string()));
    EXPECT_FALSE(editor->document().changed());
    // An undo back to what was saved counts, and so does an edit the history has since forgotten.
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_TRUE(editor->document().changed());
    ASSERT_TRUE(editor->command("save"));
    EXPECT_FALSE(editor->document().changed());
    ASSERT_TRUE(editor->command("add Light"));
    editor->document().history().clear();
    EXPECT_TRUE(editor->document().changed());

    ASSERT_TRUE(editor->command("open Other"));
    EXPECT_FALSE(editor->document().changed());
    ASSERT_TRUE(editor->command("add Light"));
    ASSERT_TRUE(editor->command("new"));
    EXPECT_FALSE(editor->document().changed());
}

// Points of the 1000 by 600 window, read off a screenshot: the File menu's title, its first item (the Open
// Map submenu), the first map of that submenu, its last item (Quit), and the question's three buttons.
constexpr const char* clickFile = "click 24 9";
constexpr const char* clickOpenMap = "click 60 33";
constexpr const char* clickFirstMap = "click 270 33";
constexpr const char* clickQuit = "click 30 190";
constexpr const char* clickSave = "click 428 317";
constexpr const char* clickDontSave = "click 493 317";
constexpr const char* clickCancel = "click 564 317";
constexpr int frameLimit = 24;

// The editor window on the hidden display over a new map "T", with the map "Other" in the Open Map list.
class Question : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        SDL_SetWindowSize(program.window, 1000, 600);
        setUpGui(program);
        editor->document().buildClassList();
        registerMap("Other");
        editor->mapNames() = {"Other"};
        ASSERT_TRUE(editor->newMap("T"));
        editor->options().frames = frameLimit;
        const auto actions = editor->frameCalls().frameActions;
        editor->frameCalls().frameActions = [this, actions](int frame, int width, int height) {
            actions(frame, width, height);
            framesRun = frame + 1;
            const ImGuiWindow* question = ImGui::FindWindowByName("Unsaved Changes");
            shownLast = question != nullptr && question->Active;
            asked = asked || shownLast;
        };
    }

    void TearDown() override {
        editor.reset();
        if (ImGui::GetCurrentContext())
            shutDownGui();
        LevelFixture::TearDown();
    }

    // Runs the frames with the actions queued, each at its frame.
    void run(const std::vector<std::pair<int, std::string>>& actions) {
        for (const auto& [frame, action] : actions)
            editor->harness().queueAtEntry(frame, action);
        hv::test::StderrCapture errors;
        editor->run();
    }

    int framesRun = 0;
    // Whether the question was drawn in any frame, and in the last one.
    bool asked = false;
    bool shownLast = false;
};

void failSaves(Editor& editor) {
    editor.setMapWriter([](ULevel*, const std::filesystem::path&, std::string& error) {
        error = "disk full";
        return false;
    });
}

// File → Quit after an edit asks. Cancel keeps the editor running on the same level; Don't Save ends it
// with nothing written; Save writes the map and ends it, but not when the save fails.
struct QuitCase {
    const char* answer;
    bool saveFails;
    bool ends;
    bool written;
};

class QuitAnswers : public Question, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitAnswers, QuitAfterAnEditAsks) {
    const QuitCase& c = GetParam();
    ULevel* level = editor->document().level();
    ASSERT_TRUE(editor->command("add Light"));
    if (c.saveFails)
        failSaves(*editor);
    run({{1, clickFile}, {5, clickQuit}, {9, "expect window Unsaved Changes"}, {10, c.answer}});
    EXPECT_TRUE(asked);
    EXPECT_EQ(editor->harness().expectationsFailed(), 0);
    EXPECT_EQ(framesRun < frameLimit, c.ends) << framesRun;
    EXPECT_EQ(std::filesystem::exists(userMapsDirectory() / "T.hv"), c.written);
    EXPECT_EQ(editor->document().level(), level);
    EXPECT_EQ(editor->document().changed(), !c.written);
    EXPECT_FALSE(editor->ui().askingToSave());
    EXPECT_TRUE(c.ends || !shownLast);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitAnswers,
                         ::testing::Values(QuitCase{clickCancel, false, false, false},
                                           QuitCase{clickDontSave, false, true, false},
                                           QuitCase{clickSave, false, true, true},
                                           QuitCase{clickSave, true, false, false}));

TEST_F(Question, QuitAfterSaveDoesNotAsk) {
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("add Light"));
    ASSERT_TRUE(editor->command("save"));
    run({{1, clickFile}, {5, clickQuit}});
    EXPECT_FALSE(asked);
    EXPECT_EQ(framesRun, 8); // the Quit item's release comes in frame 7
}

// Open Map after an edit asks: Cancel drops the open, Don't Save opens the map in the next frame.
struct OpenCase {
    const char* answer;
    const char* mapAfter;
};

class OpenAnswers : public Question, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenAnswers, OpenMapAfterAnEditAsks) {
    const OpenCase& c = GetParam();
    ASSERT_TRUE(editor->command("add Light"));
    run({{1, clickFile}, {5, clickOpenMap}, {9, clickFirstMap}, {13, "expect window Unsaved Changes"},
         {14, c.answer}});
    EXPECT_TRUE(asked);
    EXPECT_EQ(editor->harness().expectationsFailed(), 0);
    EXPECT_EQ(framesRun, frameLimit);
    EXPECT_EQ(editor->document().mapName(), c.mapAfter);
    EXPECT_TRUE(editor->deferredCommand().empty());
    EXPECT_FALSE(editor->ui().askingToSave());
    EXPECT_FALSE(shownLast);
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenAnswers,
                         ::testing::Values(OpenCase{clickCancel, "T"}, OpenCase{clickDontSave, "Other"}));

// The window's close button asks the same question; on the map as it was opened it ends the loop after the
// frame the event came in.
TEST_F(Question, CloseButtonAsksOnlyWhenTheLevelChanged) {
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "unchanged");
        if (edited) {
            ASSERT_TRUE(editor->command("add Light"));
        }
        bool quitSent = false;
        editor->frameCalls().pollEvent = [&quitSent](SDL_Event& event) {
            if (quitSent)
                return false;
            quitSent = true;
            event = {};
            event.type = SDL_QUIT;
            return true;
        };
        editor->setRunning(true);
        run({});
        EXPECT_EQ(asked, edited);
        EXPECT_EQ(framesRun, edited ? frameLimit : 1);
    }
}

} // namespace
} // namespace hv::editor::test
