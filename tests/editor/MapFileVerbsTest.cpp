// "save", "saveas" and "play" in a fake home, writing real map packages.
#include "LevelFixture.h"

#include "package/ObjectLookup.h"
#include "package/EngineClass.h"
#include "package/PackageRegistry.h"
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
        return static_cast<int>(editor->document().level()->actors.size());
    }
};

TEST_F(MapFileVerbs, SaveAsANameGoesToTheUserMapsDirectory) {
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("saveas Harbour Two"));
    const std::filesystem::path expected = home.dataHome() / "halvan" / "Maps" / "Harbour Two.hv";
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    EXPECT_EQ(editor->document().mapName(), "Harbour Two");
    EXPECT_EQ(editor->document().mapPath(), expected);
    EXPECT_EQ(editor->document().status(), "saved Harbour Two.hv");
    std::filesystem::remove(expected);
    ASSERT_TRUE(editor->command("save"));
    EXPECT_EQ(reopenedActors(expected), 4);
    EXPECT_EQ(editor->document().status(), "opened Harbour Two");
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
    EXPECT_EQ(editor->document().mapName(), "x");
    EXPECT_EQ(reopenedActors(dir.path() / "maps" / "x.hv"), 4);
}

TEST_F(MapFileVerbs, FailedSaveKeepsTheNameAndStartsNoGame) {
    writeGameProgram();
    dir.write("blocker", "not a directory");
    hv::test::StderrCapture errors;
    EXPECT_FALSE(editor->command("saveas " + (dir.path() / "blocker" / "Other.hv").string()));
    EXPECT_EQ(editor->document().mapName(), "T");
    EXPECT_TRUE(editor->document().status().starts_with("save failed: ")) << editor->document().status();
    // "play" saves first, to the user's Maps directory: made unwritable by a file of its name.
    std::filesystem::create_directories(home.dataHome() / "halvan");
    std::ofstream(home.dataHome() / "halvan" / "Maps") << "not a directory";
    EXPECT_FALSE(editor->command("play"));
    EXPECT_TRUE(editor->document().status().starts_with("save failed: ")) << editor->document().status();
    EXPECT_TRUE(editor->playChildren().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "halvan.args"));
}

TEST_F(MapFileVerbs, PlayReportsAProgramThatCannotStart) {
    hv::test::StderrCapture errors;
    EXPECT_FALSE(editor->command("play"));
    EXPECT_EQ(editor->document().status(), "cannot start " + (dir.path() / "halvan").string());
    writeGameProgram();
    ASSERT_TRUE(editor->command("play"));
    EXPECT_EQ(editor->document().status(), "playing T.hv");
    EXPECT_EQ(editor->playChildren().size(), 1u);
}

// A mesh of the map's own package is saved with the map.
TEST_F(MapFileVerbs, MapHoldingAMeshIsSaved) {
    ASSERT_TRUE(editor->command("save"));
    const std::filesystem::path path = home.dataHome() / "halvan" / "Maps" / "T.hv";
    const std::string before = hv::test::readFile(path);
    ULevel* level = editor->document().level();
    UObject* mesh = newObject(findEngineClass("LodMesh"), level->outermost(), Name("Crate"), 0);
    mesh->loaded = 1;
    UObject* actor = level->actors[3];
    std::memcpy(actor->propertyValue(Name("Mesh")), &mesh, sizeof mesh);
    EXPECT_TRUE(editor->command("save"));
    EXPECT_EQ(editor->document().status(), "saved T.hv");
    EXPECT_NE(hv::test::readFile(path).find("Crate"), std::string::npos);
    EXPECT_NE(hv::test::readFile(path), before);
}

// A texture made in this run, in a package never saved, is written as an import and named in the status.
TEST_F(MapFileVerbs, SaveNamesThePackagesNotSavedYet) {
    ULevel* level = editor->document().level();
    UObject* first = newObject(findEngineClass("Texture"), findOrCreatePackage(Name("MyTex")), Name("Checker"), 0);
    UObject* second = newObject(findEngineClass("Texture"), findOrCreatePackage(Name("Other")), Name("Dots"), 0);
    first->loaded = second->loaded = 1;
    std::memcpy(level->actors[3]->propertyValue(Name("Skin")), &first, sizeof first);
    std::memcpy(level->actors[0]->propertyValue(Name("Skin")), &second, sizeof second);
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("save"));
    // In the order first referred to: the LevelInfo comes before the PlayerStart.
    EXPECT_EQ(editor->document().status(), "saved T.hv; not saved yet: Other, MyTex");
    const std::string text = errors.text();
    EXPECT_TRUE(text.starts_with(editor->document().status() + "\n")) << text;
    EXPECT_NE(text.find("warning: T.hv refers to package MyTex, which has no file yet: save MyTex too\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("warning: T.hv refers to package Other, which has no file yet: save Other too\n"),
              std::string::npos)
        << text;
    const std::string written = hv::test::readFile(home.dataHome() / "halvan" / "Maps" / "T.hv");
    EXPECT_NE(written.find("Checker"), std::string::npos);
}

// Names of packages are refused for maps, in any letter case: nothing is made or written and the map
// stays. The current map's own name and the registered file opened itself are not clashes.
TEST_F(MapFileVerbs, NamesOfPackagesAreRefused) {
    findOrCreatePackage(Name("MyTex")); // made in memory only
    setPackageFile(Name("Stored"), dir.write("Stored.qtx", "registered, never read"));
    const std::filesystem::path engineMap = dir.path() / "Engine.hv";
    std::filesystem::copy_file(writeMap("Spare"), engineMap);
    ULevel* level = editor->document().level();
    const std::filesystem::path maps = home.dataHome() / "halvan" / "Maps";
    struct Case {
        std::string line;
        std::string name;
    };
    const Case cases[] = {
        {"new Engine", "Engine"},        {"new core", "core"},       {"new MyTex", "MyTex"},
        {"new STORED", "STORED"},        {"saveas Engine", "Engine"}, {"saveas " + (dir.path() / "Stored.hv").string(), "Stored"},
        {"openfile " + engineMap.string(), "Engine"}, {"openfile " + (dir.path() / "Stored.hv").string(), "Stored"},
    };
    for (const Case& c : cases) {
        hv::test::StderrCapture errors;
        EXPECT_FALSE(editor->command(c.line)) << c.line;
        const std::string status = "\"" + c.name + "\" is the name of a package; choose another map name";
        EXPECT_EQ(editor->document().status(), status) << c.line;
        EXPECT_EQ(errors.text(), status + "\n") << c.line;
        EXPECT_EQ(editor->document().level(), level) << c.line;
        EXPECT_EQ(editor->document().mapName(), "T") << c.line;
    }
    EXPECT_FALSE(std::filesystem::exists(maps / "Engine.hv"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Stored.hv"));

    hv::test::StderrCapture errors;
    EXPECT_FALSE(editor->command("saveas"));
    EXPECT_EQ(editor->document().status(), "saveas needs a map name or path");
    EXPECT_FALSE(std::filesystem::exists(maps / ".hv"));

    // The current map's own name is no clash; another map's is, except for opening a file of that map.
    ASSERT_TRUE(editor->command("saveas t"));
    ASSERT_TRUE(editor->command("saveas Harbour"));
    ASSERT_TRUE(editor->command("new Other"));
    EXPECT_FALSE(editor->command("saveas Harbour"));
    EXPECT_EQ(editor->document().status(), "a map named \"Harbour\" already exists: open it, or choose another name");
    EXPECT_FALSE(editor->command("new harbour"));
    EXPECT_EQ(editor->document().status(), "a map named \"harbour\" already exists: open it, or choose another name");
    EXPECT_TRUE(editor->command("openfile " + (maps / "Harbour.hv").string())) << editor->document().status();
    std::filesystem::create_directories(dir.path() / "copy");
    std::filesystem::copy_file(maps / "Harbour.hv", dir.path() / "copy" / "Harbour.hv");
    ASSERT_TRUE(editor->command("new Third"));
    EXPECT_TRUE(editor->command("openfile " + (dir.path() / "copy" / "Harbour.hv").string()))
        << editor->document().status();
    EXPECT_TRUE(editor->command("open Harbour")) << editor->document().status();
}

} // namespace
} // namespace hv::editor::test
