#pragma once

#include <cstdint>
#include <string>

namespace hv::editor {

// One scheduled scripted action: due at `frame` (counted from 0).
struct AtEntry {
    int32_t frame = 0;
    std::string action;
};

} // namespace hv::editor
