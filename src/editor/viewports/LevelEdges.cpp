// The level model's wireframe: every distinct edge of its BSP node polygons, once.
#include "editor/level/Document.h"
#include "editor/viewports/NodeCorners.h"
#include "editor/viewports/Viewports.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"

#include <algorithm>
#include <unordered_set>

namespace hv::editor {

void Viewports::refreshLevel() {
    rebuildLevelEdges();
    brushEdgeCache_.clear();
}

// Starts from an empty list, so without a level or model no edges remain from an earlier one.
void Viewports::rebuildLevelEdges() {
    levelEdges_.clear();
    const UModel* model = document_.level() ? document_.level()->model : nullptr;
    if (model == nullptr)
        return;
    std::unordered_set<uint64_t> seen;
    for (const BspNode& node : model->nodes) {
        for (uint32_t i = 0; i < node.vertexCount; ++i) {
            const int32_t a = nodeCornerPoint(*model, node, i);
            // The corner index wraps, so the last edge closes the polygon: with 4 vertices, i = 3
            // joins corner 3 to corner 0.
            const int32_t b = nodeCornerPoint(*model, node, i + 1);
            if (a < 0 || b < 0)
                continue;
            // Ordering the indices gives 7 to 3 and 3 to 7 the same key, so an edge shared by two
            // polygons is stored once.
            const auto key = static_cast<uint64_t>(std::min(a, b)) << 32 | static_cast<uint64_t>(std::max(a, b));
            if (seen.insert(key).second)
                levelEdges_.push_back(
                    {model->points[static_cast<size_t>(a)], model->points[static_cast<size_t>(b)]});
        }
    }
}

} // namespace hv::editor
