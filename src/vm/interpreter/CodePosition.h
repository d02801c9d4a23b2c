#pragma once

#include <cstddef>
#include <optional>

namespace hv {

struct Frame;

// The offset of the frame's code position from the start of its node's code; nothing when the frame has
// no node or the position lies elsewhere (ended, or in a function's parameter code).
std::optional<size_t> nodeCodeOffset(const Frame& frame);

} // namespace hv
