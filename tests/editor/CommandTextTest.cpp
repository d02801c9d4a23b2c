/*
 * Checks the editor's helpers for command text, window layout, the status line and map files by
 * calling them directly, without a fixture or a running editor. Tables of cases hold the edge
 * values, and SCOPED_TRACE names the case that failed. The tests share no state: those that touch
 * the file system make their own temporary home or directory.
 */
#include "editor/commands/CommandText.h"
#include "editor/ui/EditorWindow.h"
#include "editor/ui/MainMenus.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace hv::editor {
namespace {

TEST(CommandText, SplitsVerbAndRest) {
    struct Case {
        const char* line;
        const char* verb;
        const char* rest;
    };
    // Blanks and tabs before the verb are skipped, but a blank at the end of the rest is kept.
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"save", "save", ""},
        {"select   Light5", "select", "Light5"},
        {"  \tselect a b ", "select", "a b "},
        // Only blanks go: a tab after them stays, and the rest ends at a newline.
        {"type  \thello", "type", "\thello"},
        {"exec new T\nmore", "exec", "new T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CommandLine line = splitCommandLine(c.line);
        EXPECT_EQ(line.verb, c.verb);
        EXPECT_EQ(line.rest, c.rest);
    }
}

// Missing trailing arguments keep their defaults; a malformed one reads 0 and stops the rest.
TEST(CommandText, ArgumentsByExtraction) {
    struct Case {
        const char* text;
        float first;
        int second;
        int third;
    };
    // In "32 x 0" the x fails the second read, which gives 0; the stream stays failed, so the
    // third read returns its default 7 and not the 0 in the text.
    const Case cases[] = {
        {"", 16, 1, 7},       {"32", 32, 1, 7},     {"32 0", 32, 0, 7}, {"  8.5   3  4", 8.5f, 3, 4},
        {"abc 0 0", 0, 1, 7}, {"32 x 0", 32, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(readArgument(in, 16.0f), c.first);
        EXPECT_EQ(readArgument(in, 1), c.second);
        EXPECT_EQ(readArgument(in, 7), c.third);
    }
}

TEST(CommandText, SharedTextFunctions) {
    // Only ASCII letters change. The literal is split because a hex escape takes in every hex
    // digit after it, so the b would join \x84.
    EXPECT_EQ(toLower("Light5 ÄB"), "light5 \xc3\x84"
                                    "b");
    EXPECT_EQ(iconLabel("\uEAA4", "File"), "\xee\xaa\xa4  File");
    EXPECT_EQ(iconGlyph(0xEAA4), "\xee\xaa\xa4");
    hv::test::FakeHome home;
    EXPECT_EQ(userMapsDirectory(), home.dataHome() / "halvan" / "Maps");
    EXPECT_FALSE(std::filesystem::exists(userMapsDirectory()));
}

TEST(EditorWindow, ColumnWidthsAreClamped) {
    struct Case {
        int width;
        float browser;
        float properties;
    };
    // The widths fit 20% and 24% of the window, held to 180–320 and 220–400: at 1000 they are 200
    // and 240, at 500 both lower limits apply.
    for (const Case& c :
         {Case{500, 180, 220}, Case{1000, 200, 240}, Case{2000, 320, 400}, Case{1600, 320, 384}}) {
        SCOPED_TRACE(c.width);
        WindowLayout layout = windowLayout(c.width, 900, 19);
        EXPECT_FLOAT_EQ(layout.browserWidth, c.browser);
        EXPECT_FLOAT_EQ(layout.propertiesWidth, c.properties);
        EXPECT_FLOAT_EQ(layout.columnHeight, 881);
    }
}

TEST(MainMenuBar, StatusLine) {
    EXPECT_EQ(statusLine("opened T", "T", 4), "opened T   T  4 actors");
    // Right end 16 px inside the bar, unless that would come nearer than 16 px to the last menu.
    EXPECT_FLOAT_EQ(statusLineX(300, 1600, 200), 1384);
    // 600 - 400 - 16 = 184 is left of 300 + 16, so 316 wins.
    EXPECT_FLOAT_EQ(statusLineX(300, 600, 400), 316);
}

TEST(MainMenuBar, UserMapFiles) {
    hv::test::TempDir dir;
    dir.write("Maps/A.hv", "x");
    dir.write("Maps/b.hv", "x");
    dir.write("Maps/C.HV", "x");
    dir.write("Maps/notes.txt", "x");
    std::vector<std::filesystem::path> files = listMapFiles(dir.path() / "Maps");
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.filename().string());
    // The extension match is case-sensitive, which drops C.HV. The order of the list is not
    // checked.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("A.hv", "b.hv"));
    EXPECT_EQ(files.front().parent_path(), dir.path() / "Maps");
    EXPECT_TRUE(listMapFiles(dir.path() / "Missing").empty());
    EXPECT_TRUE(listMapFiles(dir.path() / "Maps" / "A.hv").empty());
}

} // namespace
} // namespace hv::editor
