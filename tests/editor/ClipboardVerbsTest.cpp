// Actors as T3D text: copied, cut and pasted through SDL's clipboard on the hidden display, exported to
// and imported from files.
#include "SelectionFixture.h"

#include "brush/EditorGrid.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "support/FileSizeLimit.h"

#include <algorithm>
#include <utility>

namespace hv::editor::test {
namespace {

class ClipboardVerbs : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        savedGrid = *editorGrid();
        editor->document().buildClassList();
        first = spawn("Light", {10, 20, 30});
        second = spawn("Light", {50, 20, 30});
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    void TearDown() override {
        *editorGrid() = savedGrid;
        SelectionFixture::TearDown();
    }
    Document& document() { return editor->document(); }
    const std::string& status() const { return editor->document().status(); }
    size_t undoCount() const { return editor->document().history().undoCount(); }
    // Each actor's class and location, in the level's order.
    std::vector<std::pair<std::string, Vector>> classesAndPlaces() const {
        std::vector<std::pair<std::string, Vector>> out;
        for (const UObject* actor : editor->document().actors())
            out.emplace_back(actor->objectClass->name.str(), locationOf(actor));
        return out;
    }

    EditorGrid savedGrid;
    UObject* first = nullptr;
    UObject* second = nullptr;
};

// With three numbers the first actor lands on the snapped point and the second keeps its offset; with two
// both stay where the text puts them.
TEST_F(ClipboardVerbs, CopyThenPasteAtASnappedPoint) {
    document().selectActors({first, second});
    ASSERT_TRUE(editor->command("copy"));
    EXPECT_EQ(status(), "copied 2 actors");
    EXPECT_EQ(undoCount(), 0u);
    ASSERT_TRUE(editor->command("grid 16"));
    const size_t before = document().actors().size();
    ASSERT_TRUE(editor->command("paste 100 100 0"));
    EXPECT_EQ(status(), "pasted 2 actors");
    ASSERT_EQ(document().actors().size(), before + 2);
    UObject* a = document().actors()[before];
    UObject* b = document().actors()[before + 1];
    EXPECT_EQ(a->objectClass, first->objectClass);
    EXPECT_EQ(locationOf(a), (Vector{96, 96, 0}));
    EXPECT_EQ(locationOf(b), (Vector{136, 96, 0}));
    EXPECT_EQ(document().selection().primary(), a);
    EXPECT_EQ(document().selectedActors(), (std::vector<UObject*>{a, b}));
    EXPECT_EQ(document().history().undoLabel(), "Paste");

    ASSERT_TRUE(editor->command("paste 100 100"));
    ASSERT_EQ(document().actors().size(), before + 4);
    EXPECT_EQ(locationOf(document().actors()[before + 2]), (Vector{10, 20, 30}));
    EXPECT_EQ(locationOf(document().actors()[before + 3]), (Vector{50, 20, 30}));
    EXPECT_EQ(undoCount(), 2u);
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(document().actors().size(), before + 2);
}

TEST_F(ClipboardVerbs, CutCopiesThenDeletesInOneStep) {
    document().selectActors({second});
    ASSERT_TRUE(editor->command("cut"));
    EXPECT_EQ(status(), "deleted " + second->name.str());
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(document().history().undoLabel(), "Delete " + second->name.str());
    EXPECT_EQ(std::count(document().actors().begin(), document().actors().end(), second), 0);
    ASSERT_TRUE(editor->command("paste"));
    EXPECT_EQ(locationOf(document().actors().back()), (Vector{50, 20, 30}));
}

// A clipboard that cannot be set fails the command with SDL's words, and "cut" then deletes nothing.
TEST_F(ClipboardVerbs, AFailedCopyReportsItAndCutDeletesNothing) {
    editor->clipboard().setText = [](const std::string&, std::string& error) {
        error = "no clipboard here";
        return false;
    };
    document().selectActors({first, second});
    const size_t before = document().actors().size();
    for (const char* verb : {"copy", "cut"}) {
        SCOPED_TRACE(verb);
        EXPECT_FALSE(editor->command(verb));
        EXPECT_EQ(status(), "cannot copy: no clipboard here");
    }
    EXPECT_EQ(document().actors().size(), before);
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(ClipboardVerbs, NothingToCopyAndNoActorsToPaste) {
    document().selectActors({document().builderBrush(), document().levelInfo()});
    EXPECT_FALSE(editor->command("copy"));
    EXPECT_EQ(status(), "nothing to copy");
    EXPECT_FALSE(editor->command("cut"));
    EXPECT_EQ(status(), "nothing to cut");
    editor->clipboard().getText = [] { return std::string("plain words"); };
    EXPECT_FALSE(editor->command("paste 0 0 0"));
    EXPECT_EQ(status(), "clipboard has no T3D actors");
    // Actor blocks of no class that exists: the step opened for them is cancelled.
    editor->clipboard().getText = [] {
        return std::string("Begin Map\r\nBegin Actor Class=NoSuchClass Name=X\r\nEnd Actor\r\nEnd Map\r\n");
    };
    EXPECT_FALSE(editor->command("paste"));
    EXPECT_EQ(status(), "nothing pasted");
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_FALSE(document().history().isRecording());
}

// The file read back gives a new map of the same actors, in order, in the same places.
TEST_F(ClipboardVerbs, ExportThenImportGivesTheSameActors) {
    const auto actors = classesAndPlaces();
    const std::string path = (dir.path() / "Room.t3d").string();
    ASSERT_TRUE(editor->command("exportt3d " + path));
    EXPECT_EQ(status(), "exported " + std::to_string(actors.size()) + " actors to " + path);
    ASSERT_TRUE(editor->command("importt3d " + path));
    EXPECT_EQ(status(), "imported " + std::to_string(actors.size()) + " actors from " + path);
    EXPECT_EQ(document().mapName(), "Room");
    EXPECT_EQ(classesAndPlaces(), actors);

    document().selectActors({document().actors().back()});
    ASSERT_TRUE(editor->command("exportt3d " + path + " selected"));
    EXPECT_EQ(status(), "exported 1 actors to " + path);
}

// "_Import" follows a stem that names the open map or a loaded package.
TEST_F(ClipboardVerbs, ImportNamesTheMapAfterTheFile) {
    const struct {
        const char* stem;
        const char* mapName;
    } cases[] = {{"T", "T_Import"}, {"Engine", "Engine_Import"}, {"Other", "Other"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        ASSERT_TRUE(editor->newMap("T"));
        const std::string path = (dir.path() / (std::string(c.stem) + ".t3d")).string();
        ASSERT_TRUE(editor->command("exportt3d " + path));
        ASSERT_TRUE(editor->command("importt3d " + path));
        EXPECT_EQ(document().mapName(), c.mapName);
    }
    const std::string missing = (dir.path() / "missing.t3d").string();
    EXPECT_FALSE(editor->command("importt3d " + missing));
    EXPECT_EQ(status(), "cannot read " + missing);
    EXPECT_EQ(document().mapName(), "Other");
}

// The file is replaced whole: a write that fails part-way leaves the old bytes.
TEST_F(ClipboardVerbs, AFailedExportKeepsTheOldFile) {
    const std::string path = dir.write("kept.t3d", "old bytes").string();
    bool written = true;
    {
        hv::test::FileSizeLimit limit(64);
        written = editor->command("exportt3d " + path);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(status(), "cannot write " + path);
    EXPECT_EQ(hv::test::readFile(path), "old bytes");
}

} // namespace
} // namespace hv::editor::test
