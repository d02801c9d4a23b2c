/*
 * Finds where a class's object references lie in its property block and remembers the list in the
 * world layer state, keyed by class pointer. A lookup walks the properties only on a miss; a null
 * class gets a shared empty list.
 */
#include "world/ObjectReferenceOffsets.h"

#include "core/Name.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "world/WorldLayerState.h"

#include <unordered_map>

namespace hv {

namespace {

std::unordered_map<const UClass*, std::vector<uint64_t>>& cache() {
    return worldLayerState().referenceOffsets;
}

std::vector<uint64_t> referenceOffsets(const UClass& cls) {
    const Name outer("Outer");
    const Name classRef("Class");
    std::vector<uint64_t> offsets;
    for (const UProperty* property : cls.properties) {
        if (property == nullptr || property->kind != PropertyKind::Object || property->name == outer ||
            property->name == classRef || property->offset < 0 || property->arrayDim < 1)
            continue;
        // An array gives one offset per element: offset 40, element size 8 and arrayDim 3 yield
        // 40, 48 and 56.
        const auto size = static_cast<uint64_t>(property->elementSize());
        for (int32_t i = 0; i < property->arrayDim; ++i)
            offsets.push_back(static_cast<uint64_t>(property->offset) + static_cast<uint64_t>(i) * size);
    }
    return offsets;
}

} // namespace

const std::vector<uint64_t>& objectReferenceOffsets(const UClass* cls) {
    static const std::vector<uint64_t> none;
    if (cls == nullptr)
        return none;
    auto found = cache().find(cls);
    if (found == cache().end())
        found = cache().emplace(cls, referenceOffsets(*cls)).first;
    // Later insertions leave this reference valid, since unordered_map does not move its elements;
    // erasing the entry ends it.
    return found->second;
}

} // namespace hv
