#pragma once

#include "package/Linker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hv::test {

// A linker over a package with these names (name i is index i; give "None" first) and one export per
// object, each export slot holding its object, so that object i + 1 is what reference i + 1 reads as.
// Data read through it starts at position 0, so absolute positions are offsets into the bytes.
std::unique_ptr<Linker> storedFormLinker(const std::vector<std::string>& names,
                                         const std::vector<UObject*>& objects = {});

// Reads `bytes` with the object's serialize and returns how many bytes it consumed.
uint64_t readStored(UObject& object, const std::vector<uint8_t>& bytes, Linker& linker);

} // namespace hv::test
