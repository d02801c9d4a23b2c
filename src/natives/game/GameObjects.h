#pragma once

#include <cstdint>

namespace hv {

class UObject;

namespace natives {

// A new object of the class at `path` ("Package.Class") inside `outer`, or inside the package "Transient"
// when there is none, with a generated name and no flags. Null, with "missing class <path>" on standard
// error, when the class cannot be found.
UObject* newGameObject(const char* path, UObject* outer);

// A byte count in KB, the largest int for counts past its range.
int32_t kilobytes(uintmax_t bytes);

} // namespace natives

} // namespace hv
