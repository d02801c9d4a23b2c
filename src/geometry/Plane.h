#pragma once

#include <cstdint>

namespace hv {

// A plane x·p.x + y·p.y + z·p.z = w. A point lies in front when x·p.x + y·p.y + z·p.z − w is positive;
// with a unit normal that value is the point's signed distance.
struct Plane {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

} // namespace hv
