#pragma once

#include <cstddef>

namespace hv {

// Fuzzing only, between two inputs: drops every entry of the name table from `size` on (None always stays),
// so that the names inputs make up do not pile up. A name of a dropped entry must not be used again: code
// that keeps a name in a static interns it before main runs.
void trimNameTable(size_t size);

} // namespace hv
