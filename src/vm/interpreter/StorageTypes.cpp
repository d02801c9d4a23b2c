/*
 * Caches the storage type of registered properties in a table indexed by object index, filling an
 * entry on first use and again when it is out of date.
 */
#include "vm/interpreter/StorageTypes.h"

#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/startup/RuntimeResetParts.h"

#include <vector>

namespace hv {

namespace {

struct Entry {
    const UProperty* property = nullptr;
    uint64_t layoutCount = 0;
    ResultType type = ResultType::any();
};

// Indexed by the property's object index.
std::vector<Entry>& storageTable() {
    static std::vector<Entry> table;
    return table;
}

} // namespace

void clearStorageTypes() {
    storageTable().clear();
}

ResultType storageType(const UProperty* property) {
    // Index 0 identifies no single property, so the type is worked out afresh each time.
    if (!property || property->objectIndex == 0)
        return ResultType::of(property);
    auto& table = storageTable();
    if (property->objectIndex >= table.size())
        table.resize(property->objectIndex + 1);
    Entry& entry = table[property->objectIndex];
    // The pointer test catches a new entry and an index now used by another property; the count
    // catches layouts that ran since the entry was filled.
    if (entry.property != property || entry.layoutCount != structLayoutCount)
        entry = {property, structLayoutCount, ResultType::of(property)};
    // Returned by value, since a later resize may move the entries.
    return entry.type;
}

} // namespace hv
