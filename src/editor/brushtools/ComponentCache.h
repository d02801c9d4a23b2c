#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// One vertex, edge or face of the edited brush by its brush-space positions (a face's in poly order).
using Component = std::vector<Vector>;

// The edited brush's components for one edit mode, with a world-space handle for each and the brush's
// polys in world space. Rebuilt only when the brush, the mode or the brush's geometry key changes, since
// hover and picking read it every frame.
struct ComponentCache {
    UObject* brush = nullptr;
    // The EditMode it was built for; −1 when empty.
    int32_t mode = -1;
    // brushGeometryKey of the brush it was built for; 0 when empty.
    uint64_t key = 0;
    // Brush space, in the order of brushComponents.
    std::vector<Component> components;
    // One per component: the world point of the plain mean of its positions.
    std::vector<Vector> centres;
    // Same order as the model's poly list.
    std::vector<Poly> worldPolys;
};

// A component's screen distance from the mouse, in pixels, and its index in the cache.
struct PickCandidate {
    float distance = 0.0f;
    int32_t index = 0;
};

} // namespace hv::editor
