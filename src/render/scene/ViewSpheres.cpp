/*
 * Decides whether a sphere can matter to a view. One test is geometric, from view depth, portal
 * planes and the four side planes; the other walks the BSP for a leaf stamped with the current
 * visibilityFrame. Both lean towards visible in doubtful cases. The leaf walk reads stamps, so
 * those must be written for the frame before it runs.
 */
#include "geometry/NodeWalk.h"
#include "package/resources/UModel.h"
#include "render/scene/SceneRenderer.h"

#include <cmath>

namespace hv {

namespace {

// The leaf walk gives its answer after this many nodes.
constexpr int32_t maxLeafWalkNodes = 256;

} // namespace

// Each side plane passes through the eye, and dividing by nx or ny turns the value into a true
// distance. With t = 1, f = 10 and x = 20 the first is -10 / 1.41 = -7.07: radius 5 is outside,
// radius 8 is not.
bool SceneRenderer::sphereOutsideViewSides(const View& view, const Vector& centre, float radius) const {
    const Vector rel = centre - view.location;
    const float f = dot(rel, view.coords.xAxis);
    const float x = dot(rel, view.coords.yAxis);
    const float y = dot(rel, view.coords.zAxis);
    const float t = view.tanHalfX, w = view.tanHalfY;
    const float nx = std::sqrt(t * t + 1.0f), ny = std::sqrt(w * w + 1.0f);
    return (t * f - x) / nx < -radius || (t * f + x) / nx < -radius || (w * f - y) / ny < -radius ||
           (w * f + y) / ny < -radius;
}

bool SceneRenderer::sphereVisible(const View& view, const Vector& centre, float radius) const {
    const float f = dot(centre - view.location, view.coords.xAxis);
    if (f < -radius)
        return false;
    // Drops a sphere whose projected radius is under one pixel: for width 1024, tanHalfX 1 and
    // radius 10, that is beyond f = 5120.
    if (f > 0.0f && f * view.tanHalfX > static_cast<float>(width) * radius * 0.5f)
        return false;
    for (const std::array<float, 4>& p : view.portalPlanes)
        if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius)
            return false;
    return !sphereOutsideViewSides(view, centre, radius);
}

bool SceneRenderer::sphereTouchesVisibleLeaf(const View& view, const Vector& centre, float radius) {
    const UModel* model = levelGeometry.model;
    // Without visibility data or nodes nothing can be ruled out.
    if (!view.visibility || !model || model->nodes.empty())
        return true;
    const std::vector<uint32_t>& leafStamps = levelGeometry.leafFrameStamps;
    auto stampedLeaf = [&](int32_t leaf) {
        return leaf >= 0 && static_cast<size_t>(leaf) < leafStamps.size() &&
               leafStamps[static_cast<size_t>(leaf)] == visibilityFrame;
    };
    if (stampedLeaf(leafAt(centre)))
        return true;
    const std::vector<uint32_t>& culledStamps = levelGeometry.nodeListStamps;
    nodeStack.clear();
    nodeStack.push_back(0);
    for (int32_t visited = 0; !nodeStack.empty(); ++visited) {
        if (visited >= maxLeafWalkNodes)
            return true;
        const int32_t n = nodeStack.back();
        nodeStack.pop_back();
        // A node stamped this frame is skipped with its whole subtree.
        if (static_cast<size_t>(n) < culledStamps.size() &&
            culledStamps[static_cast<size_t>(n)] == visibilityFrame)
            continue;
        const BspNode& node = model->nodes[static_cast<size_t>(n)];
        const float d = planeDistance(node.plane, centre);
        // A sphere that straddles the plane takes both sides. Node 0 is the root, so a child index
        // of 0 or less means the side ends in a leaf.
        if (d > -radius) {
            if (node.front > 0 && isNode(*model, node.front))
                nodeStack.push_back(node.front);
            else if (node.front <= 0 && stampedLeaf(node.leaf[1]))
                return true;
        }
        if (d < radius) {
            if (node.back > 0 && isNode(*model, node.back))
                nodeStack.push_back(node.back);
            else if (node.back <= 0 && stampedLeaf(node.leaf[0]))
                return true;
        }
    }
    return false;
}

} // namespace hv
