#pragma once

#include "core/Vector.h"

namespace hv::editor {

// One line of a wireframe overlay, in world space.
struct WorldSegment {
    Vector a;
    Vector b;
};

} // namespace hv::editor
