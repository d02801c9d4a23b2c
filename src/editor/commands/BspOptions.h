#pragma once

#include <cstdint>

namespace hv::editor {

// The editor's rebuild options; the rebuild verbs pass a copy with csg and bsp set per verb.
struct BspOptions {
    bool csg = true;
    bool bsp = true;      // "Auto BSP" in the Rebuild panel
    int32_t mode = 2;     // split heuristic: 0 Lame, 1 Good, 2 Optimal
    int32_t balance = 15; // 0..100
    bool zones = true;
    bool optimize = true;
};

} // namespace hv::editor
