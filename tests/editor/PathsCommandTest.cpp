// "paths" on a new map with the navigation operations stubbed, and the lines the Rebuild window issues.
#include "LevelFixture.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "editor/commands/CommandText.h"
#include "editor/rebuild/PathsCommand.h"
#include "editor/rebuild/RebuildPanel.h"
#include "package/resources/ULevel.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"

#include <optional>

namespace hv::editor::test {
namespace {

// Checks how a "paths" line turns into navigation operations, without running real ones. The
// fixture gives the editor a recording stub: it logs each operation with its quality, notes
// whether the level info held its stashed region at that moment, and answers with a fixed count or
// a refusal. The tests then compare that log, the status and the stash after each line. The last
// test needs no editor: it collects the lines that rebuildAll hands to a callback.
struct Call {
    PathOperation operation;
    int32_t quality;
    bool operator==(const Call&) const = default;
};

class PathsCommand : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
        info = editor->document().levelInfo();
        ASSERT_NE(info, nullptr);
        // A region kept out of the level info while editing: no zone, leaf 5, zone number 7.
        region.fill(0);
        // The non-zero leaf and zone number make this value differ from a cleared region, so the
        // stub's comparison can tell that the region was put back into the actor.
        region[8] = 5;
        region[12] = 7;
        editor->document().regionStash()[info] = region;
        editor->setPathOperations([this](ULevel* level, PathOperation operation, int32_t quality,
                                         int32_t& count, std::string& error) {
            EXPECT_EQ(level, editor->document().level());
            // Logged before the refusal below, so a refused operation still appears in the list.
            calls.push_back({operation, quality});
            regionsSeen.push_back(scriptValueAt<Document::RegionValue>(*info, offsets::Actor::Region) ==
                                  region);
            // The enum value is the index, so the counts must stay in the order of PathOperation.
            count = counts[static_cast<size_t>(operation)];
            // An empty optional equals no operation, so nothing is refused until a test sets it.
            if (operation == refuse) {
                error = "no scout";
                return false;
            }
            return true;
        });
    }
    bool run(const std::string& line) { return editor->command(line); }
    Document::RegionValue actorRegion() const {
        return scriptValueAt<Document::RegionValue>(*info, offsets::Actor::Region);
    }

    UObject* info = nullptr;
    Document::RegionValue region{};
    std::vector<Call> calls;
    std::vector<bool> regionsSeen;
    // By operation: define (reach specs), undefine, build, remove, show, hide.
    int32_t counts[6] = {42, 9, 5, 12, 3, 4};
    std::optional<PathOperation> refuse;
};

using enum PathOperation;

TEST_F(PathsCommand, KnownWordsRunTheirOperationsAndReportTheCount) {
    struct Case {
        const char* line;
        std::vector<Call> calls;
        const char* status;
    };
    // The quality is 1 when no number is given and 0 when the word is not a number; words after
    // the first are ignored, so "paths build 0 7 and more" passes 0. "define" and "build" clear
    // the old result first and report the count of their second operation: 5 for Build, not the 12
    // of Remove. "undefine" reports 0 although the stub answers 9.
    const Case cases[] = {
        {"paths define", {{Undefine, 1}, {Define, 1}}, "paths define: 42"},
        {"paths undefine", {{Undefine, 1}}, "paths undefine: 0"},
        {"paths build", {{Remove, 1}, {Build, 1}}, "paths build: 5"},
        {"paths build 2", {{Remove, 2}, {Build, 2}}, "paths build: 5"},
        {"paths build x", {{Remove, 0}, {Build, 0}}, "paths build: 5"},
        {"paths build 0 7 and more", {{Remove, 0}, {Build, 0}}, "paths build: 5"},
        {"paths remove", {{Remove, 1}}, "paths remove: 12"},
        {"paths show", {{Show, 1}}, "paths show: 3"},
        {"paths hide", {{Hide, 1}}, "paths hide: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        calls.clear();
        regionsSeen.clear();
        hv::test::StderrCapture capture;
        EXPECT_TRUE(run(c.line));
        EXPECT_EQ(capture.text(), std::string(c.status) + "\n");
        EXPECT_EQ(editor->document().status(), c.status);
        EXPECT_EQ(calls, c.calls);
        // One true for each operation: the region must be in the actor during the clearing call as
        // well as the one after it.
        EXPECT_EQ(regionsSeen, std::vector<bool>(c.calls.size(), true));
        // The region is back in the stash and out of the actor.
        EXPECT_EQ(editor->document().regionStash().at(info), region);
        EXPECT_EQ(scriptValueAt<UObject*>(*info, offsets::Actor::Region), nullptr);
    }
    EXPECT_EQ(editor->document().history().undoCount(), 0u);
}

// Path nodes come and go: a known word lists the level's actors again, an unknown one does not.
TEST_F(PathsCommand, UnknownWordsRunNothingAndKeepTheRegionsStashed) {
    const size_t listed = editor->document().actors().size();
    UObject* added = editor->document().spawnActor(editor->document().qualifyClassName("Light"), {}, {});
    ASSERT_NE(added, nullptr);
    // Spawning leaves the list as it was, so its length shows whether a later line listed the
    // actors again.
    ASSERT_EQ(editor->document().actors().size(), listed);
    // Words are matched whole and by case. The first and last lines hold no word, so their status
    // ends with an empty one.
    for (const char* line : {"paths", "paths SHOW", "paths Show", "paths defined", "paths  "}) {
        SCOPED_TRACE(line);
        hv::test::StderrCapture capture;
        EXPECT_FALSE(run(line));
        const std::string word = splitCommandLine(splitCommandLine(line).rest).verb;
        EXPECT_EQ(editor->document().status(), "unknown paths command " + word);
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(editor->document().regionStash().at(info), region);
        EXPECT_EQ(scriptValueAt<UObject*>(*info, offsets::Actor::Region), nullptr);
        EXPECT_EQ(editor->document().actors().size(), listed);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(run("PATHS SHOW"));
    EXPECT_EQ(editor->document().status(), "unknown command PATHS");
    EXPECT_TRUE(run("paths show"));
    EXPECT_EQ(editor->document().actors().size(), listed + 1);
}

// An operation that cannot run fails the line, and what came before it still ran.
TEST_F(PathsCommand, ARefusedOperationFailsTheLine) {
    refuse = Build;
    hv::test::StderrCapture capture;
    EXPECT_FALSE(run("paths build 2"));
    EXPECT_EQ(editor->document().status(), "paths build failed: no scout");
    // Remove has already run with the same quality when Build refuses; nothing after the refusal
    // is called.
    EXPECT_EQ(calls, (std::vector<Call>{{Remove, 2}, {Build, 2}}));
    EXPECT_EQ(editor->document().regionStash().at(info), region);

    // The status names the word typed, also for the words that run two operations.
    editor->setPathOperations(noPathOperations);
    for (const char* word : {"define", "undefine", "build", "remove", "show", "hide"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(run(std::string("paths ") + word));
        EXPECT_EQ(editor->document().status(),
                  std::string("paths ") + word + " failed: the navigation builder is not available");
    }
}

TEST(RebuildLines, RebuildAllLightsAsChosen) {
    for (bool selectedOnly : {false, true}) {
        std::vector<std::string> lines;
        rebuildAll(
            [&lines](const std::string& line) {
                // Each line is answered as failed, yet all three are expected: a failure does not
                // stop the sequence.
                lines.push_back(line);
                return false;
            },
            selectedOnly);
        EXPECT_EQ(lines, (std::vector<std::string>{"rebuild", selectedOnly ? "light selected" : "light",
                                                   "paths define"}));
        EXPECT_EQ(lightLine(selectedOnly), lines[1]);
    }
    EXPECT_EQ(pathsBuildLine(0), "paths build 0");
    EXPECT_EQ(pathsBuildLine(2), "paths build 2");
    const RebuildPanel panel;
    EXPECT_FALSE(panel.lightSelectedOnly);
    EXPECT_EQ(panel.pathsQuality, 1);
}

} // namespace
} // namespace hv::editor::test
