#pragma once

#include "core/Name.h"

#include <cstdint>
#include <span>

namespace hv {

// The positions in allObjects() of the registered objects that carry the name, ascending. An entry is
// checked against the object it names before use (its name, its slot) by the caller's match.
std::span<const uint32_t> objectsNamed(Name name);

} // namespace hv
