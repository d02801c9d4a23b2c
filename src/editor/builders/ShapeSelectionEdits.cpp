// Split and delete over the whole shape selection, one "shape" command per selected point.
#include "editor/builders/BuilderTools.h"

#include <algorithm>
#include <functional>

namespace hv::editor {

namespace {

// The selection highest (shape, point) first, each point once: splitting or deleting a point then never
// moves one still to come, and a point selected twice is not edited twice (the second time its index
// would name the next point).
std::vector<std::pair<uint64_t, uint64_t>> descendingOnce(std::vector<std::pair<uint64_t, uint64_t>> points) {
    std::sort(points.begin(), points.end(), std::greater<>());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

} // namespace

void BuilderTools::splitShapeSides() {
    for (const auto& [shape, vertex] : descendingOnce(shapeSelection))
        host_.command("shape split " + std::to_string(shape) + " " + std::to_string(vertex));
}

void BuilderTools::deleteShapeVertices() {
    for (const auto& [shape, vertex] : descendingOnce(shapeSelection))
        host_.command("shape delete " + std::to_string(shape) + " " + std::to_string(vertex));
}

} // namespace hv::editor
