#pragma once

#include "core/Vector.h"
#include "geometry/Box.h"

#include <cstddef>
#include <cstdint>

namespace hv {

class PackageReader;

// Pieces shared by the stored forms of the resource classes.

// An int32 count that writers store twice (the second copy is ignored); a negative count reads as none. A
// count whose records, at `minRecordSize` stored bytes each, would not fit the bytes left throws the
// reader's "read past end of package data".
size_t readTwiceStoredCount(PackageReader& reader, uint64_t minRecordSize);

// Three floats x, y, z.
Vector readVector(PackageReader& reader);
// Min, max and a valid byte that becomes 1 when nonzero.
Box readBox(PackageReader& reader);
// Four floats: centre x, y, z and radius.
Sphere readSphere(PackageReader& reader);

// Smallest stored sizes of these records.
inline constexpr uint64_t storedVectorSize = 12;
inline constexpr uint64_t storedBoxSize = 25;
inline constexpr uint64_t storedSphereSize = 16;

} // namespace hv
