#pragma once

#include "core/Vector.h"

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace hv::editor {

// The vertex, edge or face of the edited brush under the mouse, by its world-space corners; none when
// `vertices` is empty.
struct HoveredComponent {
    int32_t mode = 0;
    std::vector<Vector> vertices;
};

// A world point's pixel in the pane being drawn; false when the point is not in front of the camera.
using WorldProjection = std::function<bool(const Vector& point, ImVec2& pixel)>;

} // namespace hv::editor
