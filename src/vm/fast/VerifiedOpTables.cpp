#include "vm/fast/VerifiedOpTables.h"
#include "vm/fast/PreparedCode.h"

#include <algorithm>
#include <mutex>
#include <sanitizer/asan_interface.h>
#include <utility>

namespace hv::vm {

namespace {

// Tables kept at most, and the largest kept (in ops): together a few megabytes at most.
constexpr size_t keptTables = 4;
constexpr size_t keptTableOps = 4096;

struct KeptTables {
    std::mutex lock;
    std::vector<std::vector<VerifiedOp>> tables;
};

// A kept table is out of bounds to the address sanitizer until it is taken again, so that an op of a
// dropped form read later still shows as a fault while its table waits.
void poison(const std::vector<VerifiedOp>& table) {
    ASAN_POISON_MEMORY_REGION(table.data(), table.capacity() * sizeof(VerifiedOp));
}

void unpoison(const std::vector<VerifiedOp>& table) {
    ASAN_UNPOISON_MEMORY_REGION(table.data(), table.capacity() * sizeof(VerifiedOp));
}

// Never destroyed: forms held in static storage return their tables while the program exits.
KeptTables& kept() {
    static auto* tables = new KeptTables();
    return *tables;
}

} // namespace

std::vector<VerifiedOp> takeOpTable(size_t size) {
    std::vector<VerifiedOp> table;
    {
        KeptTables& pool = kept();
        const std::lock_guard guard(pool.lock);
        for (auto it = pool.tables.begin(); it != pool.tables.end(); ++it) {
            if (it->capacity() >= size) {
                table = std::move(*it);
                pool.tables.erase(it);
                unpoison(table);
                break;
            }
        }
    }
    table.resize(size);
    return table;
}

void keepOpTable(std::vector<VerifiedOp>&& table) {
    if (table.capacity() == 0 || table.capacity() > keptTableOps)
        return;
    table.clear();
    KeptTables& pool = kept();
    const std::lock_guard guard(pool.lock);
    if (pool.tables.size() < keptTables) {
        poison(table);
        pool.tables.push_back(std::move(table));
        return;
    }
    // Full: the smallest kept table makes way for a larger one, so that small early forms do not keep
    // the room from the sizes in use.
    auto smallest = std::min_element(pool.tables.begin(), pool.tables.end(),
                                     [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    if (smallest->capacity() < table.capacity()) {
        unpoison(*smallest);
        poison(table);
        *smallest = std::move(table);
    }
}

} // namespace hv::vm

namespace hv {

VerifiedCode::~VerifiedCode() {
    // Call sites may hold this form: they look it up again.
    vm::preparedFormsChanged();
    vm::keepOpTable(std::move(ops));
}

} // namespace hv
