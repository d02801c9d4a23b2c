// The locals arena: nested blocks that do not overlap, each followed by the slack a call zeroes past it, and
// given back in reverse so that the same program takes the same blocks again.

#include "vm/calls/LocalsArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace hv::test {
namespace {

struct Taken {
    uint8_t* block;
    size_t size;
};

// Takes a block of each size in turn, nested, each written over its slack first (as a call zeroes small
// blocks) and then filled with its own number.
std::vector<Taken> takeNested(LocalsArena& arena, const std::vector<size_t>& sizes) {
    std::vector<Taken> taken;
    for (size_t size : sizes) {
        uint8_t* block = arena.take(size);
        std::memset(block, 0xEE, size + LocalsArena::slack);
        std::memset(block, static_cast<int>(taken.size() + 1), size);
        taken.push_back({block, size});
    }
    return taken;
}

TEST(LocalsArena, NestedBlocksAcrossChunksKeepTheirBytesAndComeBackTheSame) {
    // Enough to fill several 64 KiB chunks, with one block larger than a chunk and small ones between.
    const std::vector<size_t> sizes = {24, 8, 100, 64, 40000, 30000, 16, 70000, 1, 65536, 48, 20000, 3};
    LocalsArena arena;
    const std::vector<Taken> first = takeNested(arena, sizes);
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first[i].block) % 16, 0u);
        for (size_t at = 0; at < first[i].size; ++at)
            ASSERT_EQ(first[i].block[at], i + 1) << "at " << at;
    }
    for (size_t i = first.size(); i-- > 0;)
        arena.giveBack(first[i].size);

    const std::vector<Taken> again = takeNested(arena, sizes);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again[i].block, first[i].block) << i;
    for (size_t i = again.size(); i-- > 0;)
        arena.giveBack(again[i].size);
}

TEST(LocalsArena, ABlockGivenBackAtAChunkEndIsTakenAgainInTheSameChunk) {
    LocalsArena arena;
    // The first chunk (64 KiB) filled to its last block that leaves the slack inside it; the next block,
    // however small, goes to another chunk, and each is written over its slack.
    constexpr size_t bigSize = 65536 - 2 * LocalsArena::slack;
    uint8_t* big = arena.take(bigSize);
    uint8_t* last = arena.take(LocalsArena::slack);
    std::memset(last, 0, 2 * LocalsArena::slack);
    uint8_t* next = arena.take(16);
    std::memset(next, 0, 16 + LocalsArena::slack);
    EXPECT_EQ(last, big + bigSize);
    EXPECT_TRUE(next < big || next >= big + 65536) << "the block past the first chunk's room lies outside it";
    arena.giveBack(16);
    arena.giveBack(LocalsArena::slack);
    EXPECT_EQ(arena.take(16), last);
    arena.giveBack(16);
    arena.giveBack(bigSize);
    EXPECT_EQ(arena.take(32), big);
    arena.giveBack(32);
}

} // namespace
} // namespace hv::test
