// "save", "saveas" and "play" in a fake home, writing real map packages.
#include "LevelFixture.h"

#include "package/ObjectLookup.h"
#include "package/EngineClass.h"
#include "package/resources/ULevel.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace hv::editor::test {
namespace {

class MapFileVerbs : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
    }

    // A game program that records its arguments.
    void writeGameProgram() {
        std::filesystem::path program = dir.write("halvan", "#!/bin/sh\necho \"$@\" > \"$0.args\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // Opens the file in the editor and gives its actor count; -1 when it does not open.
    int reopenedActors(const std::filesystem::path& path) {
        if (!editor->openMapFile(path))
            return -1;
        return static_cast<int>(editor->document.level()->actors.size());
    }
};

TEST_F(MapFileVerbs, SaveAsANameGoesToTheUserMapsDirectory) {
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("saveas Harbour Two"));
    const std::filesystem::path expected = home.dataHome() / "halvan" / "Maps" / "Harbour Two.hv";
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    EXPECT_EQ(editor->document.mapName(), "Harbour Two");
    EXPECT_EQ(editor->document.mapPath(), expected);
    EXPECT_EQ(editor->document.status(), "saved Harbour Two.hv");
    std::filesystem::remove(expected);
    ASSERT_TRUE(editor->command("save"));
    EXPECT_EQ(reopenedActors(expected), 4);
    EXPECT_EQ(editor->document.status(), "opened Harbour Two");
}

TEST_F(MapFileVerbs, SaveWithoutAPathUsesTheMapName) {
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("save"));
    EXPECT_EQ(reopenedActors(home.dataHome() / "halvan" / "Maps" / "T.hv"), 4);
}

// A rest with a '/' is a path as it stands, relative to the working directory.
TEST_F(MapFileVerbs, SaveAsAPathKeepsItAndTakesTheStem) {
    hv::test::StderrCapture errors;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool saved = editor->command("saveas maps/x.hv");
    std::filesystem::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(editor->document.mapName(), "x");
    EXPECT_EQ(reopenedActors(dir.path() / "maps" / "x.hv"), 4);
}

TEST_F(MapFileVerbs, FailedSaveKeepsTheNameAndStartsNoGame) {
    writeGameProgram();
    dir.write("blocker", "not a directory");
    hv::test::StderrCapture errors;
    EXPECT_FALSE(editor->command("saveas " + (dir.path() / "blocker" / "Other.hv").string()));
    EXPECT_EQ(editor->document.mapName(), "T");
    EXPECT_TRUE(editor->document.status().starts_with("save failed: ")) << editor->document.status();
    // "play" saves first, to the user's Maps directory: made unwritable by a file of its name.
    std::filesystem::create_directories(home.dataHome() / "halvan");
    std::ofstream(home.dataHome() / "halvan" / "Maps") << "not a directory";
    EXPECT_FALSE(editor->command("play"));
    EXPECT_TRUE(editor->document.status().starts_with("save failed: ")) << editor->document.status();
    EXPECT_TRUE(editor->playChildren.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "halvan.args"));
}

TEST_F(MapFileVerbs, PlayReportsAProgramThatCannotStart) {
    hv::test::StderrCapture errors;
    EXPECT_FALSE(editor->command("play"));
    EXPECT_EQ(editor->document.status(), "cannot start " + (dir.path() / "halvan").string());
    writeGameProgram();
    ASSERT_TRUE(editor->command("play"));
    EXPECT_EQ(editor->document.status(), "playing T.hv");
    EXPECT_EQ(editor->playChildren.size(), 1u);
}

// A mesh of the map's own package is saved with the map.
TEST_F(MapFileVerbs, MapHoldingAMeshIsSaved) {
    ASSERT_TRUE(editor->command("save"));
    const std::filesystem::path path = home.dataHome() / "halvan" / "Maps" / "T.hv";
    const std::string before = hv::test::readFile(path);
    ULevel* level = editor->document.level();
    UObject* mesh = newObject(findEngineClass("LodMesh"), level->outermost(), Name("Crate"), 0);
    mesh->loaded = 1;
    UObject* actor = level->actors[3];
    std::memcpy(actor->propertyValue(Name("Mesh")), &mesh, sizeof mesh);
    EXPECT_TRUE(editor->command("save"));
    EXPECT_EQ(editor->document.status(), "saved T.hv");
    EXPECT_NE(hv::test::readFile(path).find("Crate"), std::string::npos);
    EXPECT_NE(hv::test::readFile(path), before);
}

} // namespace
} // namespace hv::editor::test
