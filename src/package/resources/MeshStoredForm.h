#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

class PackageReader;

// Pieces of the mesh stored forms, whose negative counts throw "negative array count in mesh".

// A compact count whose records, at `minRecordSize` bytes each, must fit the bytes left.
size_t readMeshCount(PackageReader& reader, uint64_t minRecordSize);
// A compact count, then that many uint16; replaces `array`.
void readU16Array(PackageReader& reader, std::vector<uint16_t>& array);

} // namespace hv
