#pragma once

#include <cstdint>

namespace hv {

// Changes made to any class's or state's function table in this process (a class or state bound, a class
// put back as it was). A function looked up by name stays current while the count is unchanged; whoever
// edits a table outside binding counts the change.
inline uint64_t functionTableCount = 0;

} // namespace hv
