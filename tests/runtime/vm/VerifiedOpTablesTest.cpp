#include "vm/fast/VerifiedOpTables.h"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

namespace hv::vm {
namespace {

void marker(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&) {}

// A table handed back and taken again holds nothing of the form it served: every op is the default again.
TEST(VerifiedOpTables, AKeptTableComesBackAsDefaultOps) {
    std::vector<VerifiedOp> table = takeOpTable(300);
    for (VerifiedOp& op : table) {
        op.run = marker;
        op.levels = 9;
        op.offset = 77;
    }
    keepOpTable(std::move(table));

    for (const size_t size : {size_t{300}, size_t{120}}) {
        std::vector<VerifiedOp> again = takeOpTable(size);
        ASSERT_EQ(again.size(), size);
        for (const VerifiedOp& op : again) {
            ASSERT_EQ(op.run, nullptr);
            ASSERT_EQ(op.levels, 1);
            ASSERT_EQ(op.offset, 0);
        }
        keepOpTable(std::move(again));
    }
}

#if defined(__SANITIZE_ADDRESS__)
// While it waits to be taken again, a kept table reads as out of bounds, as a freed one would.
TEST(VerifiedOpTables, AKeptTableIsPoisonedUntilTakenAgain) {
    std::vector<VerifiedOp> table = takeOpTable(64);
    const VerifiedOp* storage = table.data();
    keepOpTable(std::move(table));
    EXPECT_TRUE(__asan_address_is_poisoned(storage));
    std::vector<VerifiedOp> again = takeOpTable(64);
    EXPECT_FALSE(__asan_region_is_poisoned(again.data(), again.size() * sizeof(VerifiedOp)));
}
#endif

} // namespace
} // namespace hv::vm
