// "save", "saveas" and "play" in a fake home, with a map writer that writes a marker file.
#include "LevelFixture.h"

#include "package/resources/ULevel.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace hv::editor::test {
namespace {

class MapFileVerbs : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
        // As the map writer does: the directory is made, the file written.
        editor->mapWriter = [this](ULevel*, const std::filesystem::path& path, std::string& error) {
            written.push_back(path);
            if (failWrites) {
                error = "disk full";
                return false;
            }
            std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
            std::ofstream(path) << "map";
            return true;
        };
    }

    // A game program that records its arguments.
    void writeGameProgram() {
        std::filesystem::path program = dir.write("halvan", "#!/bin/sh\necho \"$@\" > \"$0.args\"\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    std::vector<std::filesystem::path> written;
    bool failWrites = false;
};

TEST_F(MapFileVerbs, SaveAsANameGoesToTheUserMapsDirectory) {
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("saveas Harbour Two"));
    const std::filesystem::path expected = home.dataHome() / "halvan" / "Maps" / "Harbour Two.hv";
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    EXPECT_EQ(editor->document.mapName(), "Harbour Two");
    EXPECT_EQ(editor->document.mapPath(), expected);
    ASSERT_TRUE(editor->command("save"));
    EXPECT_EQ(written, (std::vector<std::filesystem::path>{expected, expected}));
}

TEST_F(MapFileVerbs, SaveWithoutAPathUsesTheMapName) {
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("save"));
    EXPECT_TRUE(std::filesystem::is_regular_file(home.dataHome() / "halvan" / "Maps" / "T.hv"));
}

// A rest with a '/' is a path as it stands, relative to the working directory.
TEST_F(MapFileVerbs, SaveAsAPathKeepsItAndTakesTheStem) {
    hv::test::StderrCapture errors;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const bool saved = editor->command("saveas maps/x.hv");
    std::filesystem::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(written, (std::vector<std::filesystem::path>{"maps/x.hv"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "maps" / "x.hv"));
    EXPECT_EQ(editor->document.mapName(), "x");
}

TEST_F(MapFileVerbs, FailedSaveKeepsTheNameAndStartsNoGame) {
    writeGameProgram();
    failWrites = true;
    hv::test::StderrCapture errors;
    EXPECT_FALSE(editor->command("saveas Other"));
    EXPECT_EQ(editor->document.mapName(), "T");
    EXPECT_EQ(editor->document.status(), "save failed: disk full");
    EXPECT_FALSE(editor->command("play"));
    EXPECT_EQ(editor->document.status(), "save failed: disk full");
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

} // namespace
} // namespace hv::editor::test
