#pragma once

// Classes, functions and bytecode built in memory for the benchmarks.

#include "core/UObject.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hv::bench {

// The object, named, placed in `outer` and registered in the global object list.
template <class T> T* registered(T* object, std::string_view name, UObject* outer) {
    object->name = Name(name);
    object->outer = outer;
    registerObject(object);
    return object;
}

// A property declared in `owner`, chained after `last` (as the owner's first child when `last` is null);
// `last` moves on to it.
inline UProperty* addProperty(UStruct* owner, UField*& last, PropertyKind kind, std::string_view name,
                              uint32_t flags) {
    UProperty* property = registered(new UProperty(kind), name, owner);
    property->propertyFlags = flags;
    (last ? last->next : owner->children) = property;
    last = property;
    return property;
}

// A token followed by its object operand, the object's global index.
inline void pushOperand(std::vector<uint8_t>& code, uint8_t token, const UObject* object) {
    code.push_back(token);
    const uint32_t index = object->objectIndex;
    for (int shift = 0; shift < 32; shift += 8)
        code.push_back(static_cast<uint8_t>(index >> shift));
}

} // namespace hv::bench
