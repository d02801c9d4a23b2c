// The names, orders and small text helpers the browsers and panels share.
#include "editor/panels/ObjectNames.h"

#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv::editor {
namespace {

TEST(ObjectNames, DisplayNamesAndGroupPathsWalkTheGroupsBelowThePackage) {
    UObject* package = hv::test::package("Pkg");
    auto* walls = hv::test::makeObject("Walls", package);
    auto* brick = hv::test::makeObject("Brick", walls);
    auto* deep = hv::test::makeObject("Tex1", brick);
    auto* direct = hv::test::makeObject("Plain", package);
    EXPECT_EQ(displayName(*deep), "Walls.Brick.Tex1");
    EXPECT_EQ(groupPath(*deep), "Walls.Brick");
    EXPECT_EQ(displayName(*direct), "Plain");
    EXPECT_EQ(groupPath(*direct), "");
    EXPECT_EQ(displayName(*package), "Pkg");
    // Each path once, byte order, the empty path first.
    EXPECT_EQ(groupPaths({deep, direct, brick, deep}),
              (std::vector<std::string>{"", "Walls", "Walls.Brick"}));
}

TEST(ObjectNames, OrdersByNameBytesAndByDisplayNameWithoutCase) {
    UObject* package = hv::test::package("Pkg");
    // Names compare without case, so texts differing only in case are one name; "Bz" and "az" are two.
    auto* upper = hv::test::makeObject("Bz", package);
    auto* lower = hv::test::makeObject("az", package);
    auto* brick = hv::test::makeObject("Brick", package);
    auto* bricks = hv::test::makeObject("Bricks", package);
    EXPECT_TRUE(lessByName(upper, lower)); // 'B' is below 'a' in bytes
    EXPECT_FALSE(lessByName(lower, upper));
    EXPECT_TRUE(lessByName(brick, bricks));
    EXPECT_FALSE(lessByName(brick, brick));
    EXPECT_TRUE(lessByDisplayName(lower, upper)); // without case a comes first
    EXPECT_FALSE(lessByDisplayName(upper, lower));
    // "_" lies between the upper and lower case letters: lower-casing puts it before them.
    auto* underscore = hv::test::makeObject("A_", package);
    auto* letter = hv::test::makeObject("Ab", package);
    EXPECT_TRUE(lessByDisplayName(underscore, letter));
}

TEST(ObjectNames, FormatNamesAndArgumentPieces) {
    const std::pair<int, const char*> formats[] = {{0, "P8"},    {1, "RGB32"},   {2, "RGB64"},    {3, "DXT1"},
                                                   {4, "RGB24"}, {5, "Unknown"}, {255, "Unknown"}};
    for (const auto& [code, name] : formats)
        EXPECT_STREQ(textureFormatName(static_cast<uint8_t>(code)), name) << code;
    EXPECT_EQ(quotedArgument("FILE", "a b.wav"), " FILE=\"a b.wav\"");
    EXPECT_EQ(quotedArgument("GROUP", ""), "");
    std::vector<std::string> list{"a", "b"};
    addUnique(list, "a");
    addUnique(list, "A");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "A"}));
}

} // namespace
} // namespace hv::editor
