// The triangle order and the record quicksort every mesh tool shares. The sort's tie orders end up in
// stored mesh data, so it is held to a Python port of its steps as well as to its hand-worked cases.
#include "BuildPaths.h"
#include "assets/meshes/MeshOrder.h"
#include "assets/meshes/RecordQuicksort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using compiler::compareMeshTriangles;
using compiler::recordQuicksort;

// Sets just the two fields the order is tested on; the rest keep their defaults.
MeshTriangle triangle(uint32_t flags, int32_t textureIndex) {
    MeshTriangle t;
    t.polyFlags = flags;
    t.textureIndex = textureIndex;
    return t;
}

// The 0x4 bit decides first, then the texture index as a signed number, then the whole flags word
// as an unsigned one. Read as signed, 0x80000000 would be negative and come before 0x1. The
// results are compared for equality, so the function must return exactly -1, 0 or 1 and not just a
// value of the right sign.
TEST(MeshTriangleOrder, TranslucentLastThenTextureThenFlags) {
    struct Case {
        MeshTriangle a;
        MeshTriangle b;
        int expected;
    };
    const Case cases[] = {
        {triangle(0x0, 9), triangle(0x4, 0), -1}, // 0x4 outranks the texture index
        {triangle(0x4, 0), triangle(0x0, 9), 1},
        {triangle(0x4, -1), triangle(0x4, 0), -1}, // texture index signed
        {triangle(0x0, 3), triangle(0x0, -7), 1},
        {triangle(0x80000000u, 2), triangle(0x1, 2), 1}, // flags unsigned
        {triangle(0x100, 2), triangle(0x101, 2), -1},
        {triangle(0x104, 5), triangle(0x104, 5), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareMeshTriangles(c.a, c.b), c.expected)
            << c.a.polyFlags << "/" << c.a.textureIndex << " against " << c.b.polyFlags << "/"
            << c.b.textureIndex;
}

// The sort compares the key alone; the id remembers the starting position and so reveals how
// records with equal keys were moved.
struct Tagged {
    int key;
    int id;
};

int byKey(const Tagged& a, const Tagged& b) {
    // Subtracting two comparisons gives 1, 0 or -1 and cannot overflow, as a.key - b.key could for
    // keys far apart.
    return (a.key > b.key) - (a.key < b.key);
}

std::vector<Tagged> equalRecords(int count) {
    std::vector<Tagged> records;
    for (int id = 0; id < count; ++id)
        records.push_back({7, id});
    return records;
}

std::vector<int> ids(const std::vector<Tagged>& records) {
    std::vector<int> out;
    for (const Tagged& r : records)
        out.push_back(r.id);
    return out;
}

// Each pass swaps the first of the largest keys with the last record of a range that then shrinks
// by one. With all keys equal that is always the front record: 0 1 2 3 becomes 3 1 2 0, then 2 1 3
// 0, then 1 2 3 0.
TEST(RecordQuicksort, UpToEightEqualRecordsRotateByOne) {
    for (int count = 2; count <= 8; ++count) {
        std::vector<Tagged> records = equalRecords(count);
        recordQuicksort(records.data(), records.size(), byKey);
        std::vector<int> expected(static_cast<size_t>(count));
        std::iota(expected.begin(), expected.end(), 1);
        expected.back() = 0;
        EXPECT_EQ(ids(records), expected) << count;
    }
}

// Nine is the first count past the small-range sort. The middle record, at index 4, changes places
// with the first, and as no key is smaller or larger than another, nothing else moves.
TEST(RecordQuicksort, NineEqualRecordsSwapTheMiddleToTheFront) {
    std::vector<Tagged> records = equalRecords(9);
    recordQuicksort(records.data(), records.size(), byKey);
    EXPECT_EQ(ids(records), (std::vector<int>{4, 1, 2, 3, 0, 5, 6, 7, 8}));
}

// The return value is the depth the sort reached, 0 when there is nothing to do. A null pointer is
// accepted with a count of 0; the cast is there because the record type cannot be deduced from a
// bare nullptr.
TEST(RecordQuicksort, NoneOrOneRecordIsLeftAlone) {
    Tagged one{3, 42};
    EXPECT_EQ(recordQuicksort(&one, 1, byKey), 0u);
    EXPECT_EQ(one.id, 42);
    EXPECT_EQ(recordQuicksort(static_cast<Tagged*>(nullptr), 0, byKey), 0u);
}

// The selection sort of small ranges takes the first of equal largest keys: worked by hand.
TEST(RecordQuicksort, SmallRangeTieOrderByHand) {
    // In ids: 0 is the first of the largest keys and swaps with 4, giving 4 1 2 3 0. Among the
    // first four, 2 swaps with 3, giving 4 1 3 2 0. Among the first three, 1 swaps with 3, giving
    // 4 3 1 2 0, which the last pass leaves as it is.
    std::vector<Tagged> records = {{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}};
    recordQuicksort(records.data(), records.size(), byKey);
    EXPECT_EQ(ids(records), (std::vector<int>{4, 3, 1, 2, 0}));
}

// Inputs that stress the partition: heavy ties, sorted, reversed, organ pipe, all equal. Few distinct keys
// make this sort quadratic (each partition splits off little), so the sizes that every kind gets stay
// moderate; the orders it handles in n log n go up to 65535.
std::vector<std::vector<int>> stressInputs(const std::vector<size_t>& sizes, bool quadraticKinds) {
    // The fixed seed repeats the same keys on each run with the same standard library. One
    // generator serves all sizes, so adding or reordering sizes changes the random keys of those
    // after it.
    std::mt19937 random(79);
    std::vector<std::vector<int>> inputs;
    for (const size_t size : sizes) {
        std::vector<int> wide(size);
        std::uniform_int_distribution<int> many(-100000, 100000);
        for (int& k : wide)
            k = many(random);
        inputs.push_back(wide);
        std::vector<int> sorted(size);
        std::iota(sorted.begin(), sorted.end(), 0);
        inputs.push_back(sorted);
        inputs.emplace_back(sorted.rbegin(), sorted.rend());
        inputs.emplace_back(size, 5);
        if (!quadraticKinds)
            continue;
        std::vector<int> ties(size);
        std::uniform_int_distribution<int> few(0, 3);
        for (int& k : ties)
            k = few(random);
        inputs.push_back(ties);
        std::vector<int> pipe(size);
        // Rises to the middle and falls again: size 9 gives 0 1 2 3 4 3 2 1 0, and size 10 has 4
        // twice in the middle.
        for (size_t i = 0; i < size; ++i)
            pipe[i] = static_cast<int>(std::min(i, size - 1 - i));
        inputs.push_back(pipe);
    }
    return inputs;
}

// Gives 46 inputs: six kinds at each of seven sizes, then the four faster kinds at 65535. The
// sizes all exceed eight, so each input goes through the partition and not just the small-range
// sort.
std::vector<std::vector<int>> pythonInputs() {
    std::vector<std::vector<int>> inputs = stressInputs({9, 10, 17, 33, 100, 1000, 4095}, true);
    for (auto& big : stressInputs({65535}, false))
        inputs.push_back(std::move(big));
    return inputs;
}

// Takes all six kinds at 65535, including the two that pythonInputs leaves out at that size. The
// depth must stay within 16 even where the running time is quadratic. Only the key order is
// checked here, not the order of ties.
TEST(RecordQuicksort, HeavyTiesAtTheLargestCountStaySortedAndShallow) {
    for (const auto& keys : stressInputs({65535}, true)) {
        std::vector<Tagged> records;
        for (size_t i = 0; i < keys.size(); ++i)
            records.push_back({keys[i], static_cast<int>(i)});
        EXPECT_LE(recordQuicksort(records.data(), records.size(), byKey), 16u);
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                                   [](const Tagged& a, const Tagged& b) { return a.key < b.key; }));
    }
}

// Writes each input as one line of keys, lets the Python script print one line of ids per input,
// and compares the two sorts line by line. The keys reach Python through the file, so both sides
// sort the same numbers. It needs python3 on the path.
TEST(RecordQuicksort, SortsAndMatchesThePythonPortOfItsSteps) {
    const std::vector<std::vector<int>> inputs = pythonInputs();
    TempDir dir;
    std::string lines;
    for (const auto& keys : inputs) {
        for (size_t i = 0; i < keys.size(); ++i)
            lines += (i == 0 ? "" : " ") + std::to_string(keys[i]);
        lines += "\n";
    }
    const auto in = dir.write("keys.txt", lines);
    const auto out = dir.path() / "order.txt";
    const std::string command = "python3 '" HV_TEST_DATA_DIR "/tools/assets/record_quicksort.py' '" +
                                in.string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream python(out);
    // Must walk the inputs in the order they were written, since the lines of the two files are
    // matched by position alone.
    for (const auto& keys : inputs) {
        std::vector<Tagged> records;
        for (size_t i = 0; i < keys.size(); ++i)
            records.push_back({keys[i], static_cast<int>(i)});
        const size_t deepest = recordQuicksort(records.data(), records.size(), byKey);
        EXPECT_LE(deepest, 16u) << keys.size(); // log2 of 65535
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                                   [](const Tagged& a, const Tagged& b) { return a.key < b.key; }));
        std::string line;
        ASSERT_TRUE(std::getline(python, line));
        std::istringstream words(line);
        std::vector<int> expected;
        for (int id; words >> id;)
            expected.push_back(id);
        // The sortedness check ignores ties; this one fixes them, as the ids must match one by
        // one. A line with too few or too many ids fails as well.
        ASSERT_EQ(ids(records), expected) << keys.size() << " keys starting " << keys.front();
    }
}

} // namespace
} // namespace hv::test
