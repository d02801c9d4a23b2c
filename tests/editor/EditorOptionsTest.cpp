/*
 * Checks how the editor's command line becomes an options structure. A known option takes the next
 * argument as its value, whatever it looks like; any other word is the map name, and the last such
 * word wins. Bad numbers are not reported but read as far as they go.
 */
#include "editor/program/EditorOptions.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

struct OptionsCase {
    const char* label;
    std::vector<std::string> args;
    std::string map;
    int32_t frames;
    int32_t width;
    // The expected frame and action pairs, in command line order.
    std::vector<std::pair<int32_t, std::string>> at;
};

TEST(EditorOptions, CommandLines) {
    const std::string defaultMap = "01_NYC_TELMARIsland";
    // An option with no argument after it is taken as a map name itself, as with a lone
    // "--frames". Numbers stop at the first character that does not fit, so "  +7x" gives 7 and
    // "abc" gives 0, and 4294967297 is 2^32 + 1, which leaves 1 in 32 bits.
    const OptionsCase cases[] = {
        {"no arguments", {}, defaultMap, -1, 1600, {}},
        {"option name last", {"--frames"}, "--frames", -1, 1600, {}},
        {"unknown dashed word", {"--nosuch", "Map"}, "Map", -1, 1600, {}},
        {"empty argument", {"Map", ""}, "", -1, 1600, {}},
        {"case matters", {"--Frames", "3"}, "3", -1, 1600, {}},
        {"no equals form", {"--frames=3"}, "--frames=3", -1, 1600, {}},
        {"frames and map", {"--frames", "3", "Deck"}, "Deck", 3, 1600, {}},
        {"strtol rules", {"--frames", "  +7x", "--width", "abc"}, defaultMap, 7, 0, {}},
        {"wraps to 32 bits", {"--width", "4294967297"}, defaultMap, -1, 1, {}},
        {"digit then letters", {"--at", "5x:act"}, defaultMap, -1, 1600, {{5, "act"}}},
        {"leading colon", {"--at", ":act"}, defaultMap, -1, 1600, {{0, "act"}}},
        {"trailing colon", {"--at", "3:"}, defaultMap, -1, 1600, {{3, ""}}},
        {"first colon splits", {"--at", "2:exec a:b"}, defaultMap, -1, 1600, {{2, "exec a:b"}}},
        {"no colon dropped, still consumed", {"--at", "act", "M"}, "M", -1, 1600, {}},
        {"empty at dropped", {"--at", ""}, defaultMap, -1, 1600, {}},
        {"same frame keeps order",
         {"--at", "1:a", "--at", "1:b"},
         defaultMap,
         -1,
         1600,
         {{1, "a"}, {1, "b"}}},
        {"last width wins", {"--width", "800", "--width", "640"}, defaultMap, -1, 640, {}},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.label);
        EditorOptions options = parseEditorOptions(c.args);
        EXPECT_EQ(options.map, c.map);
        EXPECT_EQ(options.frames, c.frames);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, 900);
        // Stops the test on a wrong count, so the loop below cannot read past the end.
        ASSERT_EQ(options.at.size(), c.at.size());
        for (size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_EQ(options.at[i].frame, c.at[i].first);
            EXPECT_EQ(options.at[i].action, c.at[i].second);
        }
    }
}

TEST(EditorOptions, StringOptions) {
    // "-5" is taken as the height despite its dash. Every argument here belongs to an option, so
    // the map keeps its default.
    EditorOptions options =
        parseEditorOptions(std::vector<std::string>{"--screenshot", "a.bmp", "--new", "Fresh", "--select",
                                                    "Light0", "--height", "-5", "--select", "Light1"});
    EXPECT_EQ(options.screenshot, "a.bmp");
    EXPECT_EQ(options.newMapName, "Fresh");
    EXPECT_EQ(options.select, "Light1");
    EXPECT_EQ(options.height, -5);
    EXPECT_EQ(options.map, "01_NYC_TELMARIsland");
}

} // namespace
} // namespace hv::editor
