#pragma once

#include "core/Vector.h"
#include "geometry/Box.h"

#include <cstddef>
#include <cstdint>

namespace hv {

class PackageReader;
class Writer;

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

// The writing side: each writes what its reader above reads back.
Writer& writeVector(Writer& out, const Vector& v);
void writeBox(Writer& out, const Box& box);
void writeSphere(Writer& out, const Sphere& sphere);
// A list's length as a stored 32-bit count; throws std::length_error "<what> too large to store" past
// the largest int32.
int32_t storedCount(size_t count, const char* what);

// Smallest stored sizes of these records.
inline constexpr uint64_t storedVectorSize = 12;
inline constexpr uint64_t storedBoxSize = 25;
inline constexpr uint64_t storedSphereSize = 16;

} // namespace hv
