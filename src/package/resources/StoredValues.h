#pragma once

#include "core/Vector.h"
#include "geometry/Box.h"

#include <cstddef>
#include <cstdint>

namespace hv {

class PackageReader;

// Pieces shared by the stored forms of the resource classes.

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
