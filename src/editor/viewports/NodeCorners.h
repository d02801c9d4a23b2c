#pragma once

#include "package/resources/UModel.h"

#include <cstdint>

namespace hv::editor {

// The point index of corner `i` (taken modulo the node's vertex count) of a node's polygon; -1 when the
// vertex-pool entry or the point it names lies outside the model.
inline int32_t nodeCornerPoint(const UModel& model, const BspNode& node, uint32_t i) {
    if (node.vertexCount == 0 || node.firstVert < 0)
        return -1;
    const uint64_t entry = static_cast<uint64_t>(node.firstVert) + i % node.vertexCount;
    if (entry >= model.verts.size())
        return -1;
    const int32_t point = model.verts[entry].pointIndex;
    return point >= 0 && static_cast<size_t>(point) < model.points.size() ? point : -1;
}

} // namespace hv::editor
