#pragma once

#include <cstdint>
#include <string_view>

namespace hv {

// The event manager's bucket hash of an event name: a table built most significant bit first with the
// polynomial 0x04C11DB7, yet updated with right shifts, once per upper-cased character and once for a
// zero byte after it; no final inversion. The bucket is the low byte.
uint32_t aiEventNameHash(std::string_view text);

// -1, 0 or 1 as `a` sorts before, with or after `b`, comparing upper-cased characters.
int compareUpperCase(std::string_view a, std::string_view b);

} // namespace hv
