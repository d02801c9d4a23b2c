// Map URLs: the map, options and portal a URL gives, and the option look-ups.
#include "world/load/MapUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using Options = std::vector<std::string>;

// Checks parseMapUrl against a table of URLs and the option look-ups against one fixed list. The
// cases pin the cutting rules: the first # starts the portal, so a ? behind it stays in the
// portal, and the options before it are split at each ?, with empty entries kept.
TEST(MapUrl, TakesTheMapOptionsAndPortalApart) {
    struct Case {
        const char* url;
        const char* map;
        Options options;
        const char* portal;
    };
    const Case cases[] = {
        {"Maps/Harbor.hv?Game=Pkg.MyGame?Name=Bob#Entry", "Harbor", {"Game=Pkg.MyGame", "Name=Bob"}, "Entry"},
        {"Harbor.hv", "Harbor", {}, ""},
        {"", "", {}, ""},
        {"?Name=Bob", "", {"Name=Bob"}, ""},
        {"C:\\Game\\Maps\\Harbor.hv", "Harbor", {}, ""},
        // The extension goes before the directory: a dotted directory cuts there.
        {"Old.Maps/Harbor", "Old", {}, ""},
        {".hv?A=1", "", {"A=1"}, ""},
        {"Map?Name=a=b", "Map", {"Name=a=b"}, ""},
        {"Name=a=b", "Name=a=b", {}, ""},
        {"Map?", "Map", {""}, ""},
        {"Map?a??b", "Map", {"a", "", "b"}, ""},
        {"a#b?c", "a", {}, "b?c"},
        {"Map?x=1#P#Q", "Map", {"x=1"}, "P#Q"},
    };
    for (const Case& c : cases) {
        const MapUrl url = parseMapUrl(c.url);
        EXPECT_EQ(url.map, c.map) << c.url;
        EXPECT_EQ(url.options, c.options) << c.url;
        EXPECT_EQ(url.portal, c.portal) << c.url;
    }
}

TEST(MapUrl, OptionsAreFoundByTheirKeyIgnoringCase) {
    const Options options{"Name=A", "name=B", "Flag", "Team=", "Mix=a=b"};
    // Name=A and name=B have the same key; the first one wins.
    EXPECT_EQ(findUrlOption(options, "NAME"), "A");
    EXPECT_EQ(findUrlOption(options, "Flag"), "");
    // A missing key gives the same empty text as Flag, which has no value, so only urlOptionHasKey
    // can tell the two apart.
    EXPECT_EQ(findUrlOption(options, "Missing"), "");
    EXPECT_EQ(findUrlOption(options, "mix"), "a=b");
    EXPECT_EQ(findUrlOption(options, "Na"), "");
    const auto hasName = urlOptionHasKey("NAME");
    EXPECT_TRUE(hasName("name=Bob"));
    EXPECT_TRUE(hasName("Name"));
    EXPECT_FALSE(hasName("Names=Bob"));
    // The key is what stands before the =, which is nothing here.
    EXPECT_FALSE(hasName("=Name"));
    EXPECT_EQ(joinUrlOptions({"Name=Bob", "Team=1"}), "?Name=Bob?Team=1");
    EXPECT_EQ(joinUrlOptions({}), "");
    // An empty entry still brings its ?, so the options of "Map?" join back to what they were.
    EXPECT_EQ(joinUrlOptions({""}), "?");
}

} // namespace
} // namespace hv
