#pragma once

#include <cstdint>
#include <vector>

namespace hv {

class UClass;

// The byte offsets in a property block of every element of the class's object properties, inherited ones
// included, but not Outer and Class, class references, or references inside structs and arrays. Worked
// out once per class and kept until the world state's reset (a class made later may take the address of
// one that went).
const std::vector<uint64_t>& objectReferenceOffsets(const UClass* cls);

} // namespace hv
