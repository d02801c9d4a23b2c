#pragma once

#include <cstddef>
#include <cstdint>

namespace hv {

// Whether a signed index read from level data names an entry of a table of `size` entries.
inline bool inTable(int32_t index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace hv
