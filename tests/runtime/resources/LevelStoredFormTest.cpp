/*
 * These tests read a level from hand-built bytes in stored order: actors, URL, model, reach specs,
 * time, text blocks and travel info. Object references are resolved through a linker holding the
 * test's own objects, where 1 is the first and 0 is null. Comparing the consumed size with the
 * buffer size shows that every item was read at its proper width, since one misread item would
 * shift all that follow.
 */
#include "StoredResource.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::PackageBytes;

// Protocol, host, map, portal, the options, port and valid.
PackageBytes& url(PackageBytes& bytes, const char* map, const char* portal, std::vector<const char*> options,
                  int32_t optionCount) {
    // The count is separate from the list so that a caller can store a negative count with no
    // options behind it.
    bytes.string("hv").string("host").string(map).string(portal).compact(optionCount);
    for (const char* option : options)
        bytes.string(option);
    return bytes.i32(7777).u32(1);
}

TEST(LevelStoredForm, ActorsUrlModelReachSpecsAndTravel) {
    auto* first = test::makeObject("First");
    auto* second = test::makeObject("Second");
    auto* model = test::makeObject<UModel>("Model");
    auto* block = test::makeObject("Block");
    auto linker = test::storedFormLinker({"None"}, {first, second, model, block});

    PackageBytes bytes;
    // The actor count is followed by a second count, then references 1, 0 and 2. The null actor
    // keeps its slot in the list.
    bytes.i32(3).i32(3).compact(1).compact(0).compact(2);
    // The level keeps the URL as one string: map, each option after '?', then the portal after
    // '#'. Protocol, host and port don't appear in it.
    url(bytes, "Index.hv", "p", {"a", "b"}, 2);
    bytes.compact(3);
    // One reach spec: distance 100, start 1, end 2, radius 30, height 40, flags 5 and a single
    // pruned byte.
    bytes.compact(1).i32(100).compact(1).compact(2).i32(30).i32(40).i32(5).u8(1);
    bytes.f32(12.5f).compact(0);
    // All 16 text block slots are stored, and only the last refers to an object, which catches a
    // loop that stops early.
    for (int i = 0; i < 16; ++i)
        bytes.compact(i == 15 ? 4 : 0);
    bytes.compact(1).string("key").string("value");

    auto* level = test::makeObject<ULevel>("Level");
    level->reachSpecs.push_back({});
    EXPECT_EQ(test::readStored(*level, bytes.bytes(), *linker), bytes.size());
    EXPECT_EQ(level->actors, (std::vector<UObject*>{first, nullptr, second}));
    EXPECT_EQ(level->url, "Index.hv?a?b#p");
    EXPECT_EQ(level->model, model);
    ASSERT_EQ(level->reachSpecs.size(), 2u); // appended to what the level held
    const ReachSpec& spec = level->reachSpecs[1];
    EXPECT_EQ(spec.distance, 100);
    EXPECT_EQ(spec.start, first);
    EXPECT_EQ(spec.end, second);
    EXPECT_EQ(spec.collisionRadius, 30);
    EXPECT_EQ(spec.collisionHeight, 40);
    EXPECT_EQ(spec.reachFlags, 5);
    EXPECT_EQ(spec.pruned, 1);
    EXPECT_EQ(level->timeSeconds, 12.5f);
    EXPECT_EQ(level->textBlocks[0], nullptr);
    EXPECT_EQ(level->textBlocks[15], block);
    EXPECT_EQ(level->travelInfo, (std::vector<std::pair<std::string, std::string>>{{"key", "value"}}));
}

TEST(LevelStoredForm, NegativeCountsReadNothingAndAWrongModelIsNull) {
    auto* texture = test::makeObject<UTexture>("Texture");
    auto linker = test::storedFormLinker({"None"}, {texture});

    // Actor count -5: the next item read is the second count, 9.
    PackageBytes bytes;
    bytes.i32(-5).i32(9);
    // The empty portal leaves no '#' in the result, and the option count of -1 adds no '?'.
    url(bytes, "Index.hv", "", {}, -1);
    // Reference 1 is a texture, so the model becomes null instead of raising an error. The reach
    // spec count of -3 has no entries after it.
    bytes.compact(1).compact(-3).f32(0).compact(0);
    for (int i = 0; i < 16; ++i)
        bytes.compact(0);
    bytes.compact(-2);

    auto* level = test::makeObject<ULevel>("Level");
    // Actors are replaced by a read, unlike reach specs, so this entry must be gone afterwards
    // even though the stored count is negative.
    level->actors.push_back(texture);
    EXPECT_EQ(test::readStored(*level, bytes.bytes(), *linker), bytes.size());
    EXPECT_TRUE(level->actors.empty());
    EXPECT_EQ(level->url, "Index.hv");
    EXPECT_EQ(level->model, nullptr);
    EXPECT_TRUE(level->reachSpecs.empty());
    EXPECT_TRUE(level->travelInfo.empty());

    // 2^28 actors cannot be in 8 bytes: refused before anything is allocated.
    auto* huge = test::makeObject<ULevel>("Huge");
    PackageBytes hugeBytes;
    hugeBytes.i32(0x10000000).i32(0).u64(0);
    EXPECT_EQ(test::errorText([&] { test::readStored(*huge, hugeBytes.bytes(), *linker); }),
              "read past end of package data");
    EXPECT_TRUE(huge->actors.empty());
}

} // namespace
} // namespace hv
