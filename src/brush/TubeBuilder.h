#pragma once

#include "brush/NativeBuilderRecord.h"

#include <string>

namespace hv {

// A vertical prism of Sides sides spanning z = −Height/2 … Height/2 (group "TUBE"): a solid column
// with flat ends, or with Hollow a pipe with an inner wall and rings at both ends. AlignSide puts the
// middle of each side, not the corners, at the radius. Refuses more than 100 solid or 45 hollow
// sides, an inner radius not below the outer one when hollow, and fewer than 3 sides.
bool buildTube(const NativeBuilderRecord& record, UObject* brush, std::string* error);

} // namespace hv
