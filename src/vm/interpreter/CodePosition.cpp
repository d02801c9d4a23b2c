/*
 * Turns a frame's raw code pointer into an offset by comparing it, as an integer, with the bounds
 * of its node's code.
 */
#include "vm/interpreter/CodePosition.h"

#include "core/Frame.h"
#include "core/UStruct.h"

#include <cstdint>

namespace hv {

std::optional<size_t> nodeCodeOffset(const Frame& frame) {
    if (!frame.node || !frame.code || frame.node->code.empty())
        return std::nullopt;
    const auto at = reinterpret_cast<uintptr_t>(frame.code);
    const auto start = reinterpret_cast<uintptr_t>(frame.node->code.data());
    // One past the last byte still counts: code of 10 bytes gives offsets 0 to 10.
    if (at < start || at > start + frame.node->code.size())
        return std::nullopt;
    return at - start;
}

} // namespace hv
