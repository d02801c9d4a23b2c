/*
 * Finds where an actor belongs in the back-to-front ordering by descending the level's BSP tree
 * from the root towards the actor's location. The walk takes its key from the first node listed
 * this frame, or otherwise from the leaf it ends in. The key is left in actorKey and the distance
 * to the view in actorDistance, so callers must read both before the next call.
 */
#include "core/ScriptValues.h"
#include "geometry/NodeWalk.h"
#include "package/resources/UModel.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv {

namespace {

constexpr int32_t maxSortWalkNodes = 10000;

} // namespace

float SceneRenderer::actorSortKey(UObject* actor, const View& view) {
    // Stays in force when there is no model or the walk meets neither a listed node nor a listed
    // leaf.
    actorKey = outsideSortKey;
    const Vector p = actor ? scriptValueAt<Vector>(*actor, offsets::Actor::Location) : Vector{};
    const LevelGeometry& g = levelGeometry;
    if (g.model) {
        const std::vector<BspNode>& nodes = g.model->nodes;
        int32_t d = 0;
        // A culled subtree above the actor decides first; else the leaf the actor ends in, when listed.
        for (int32_t visits = 0; visits < maxSortWalkNodes && d >= 0 && static_cast<size_t>(d) < nodes.size();
             ++visits) {
            const size_t node = static_cast<size_t>(d);
            // A stamp equal to visibilityFrame marks a key written this frame; other keys are
            // stale.
            if (node < g.nodeListStamps.size() && node < g.nodeListKeys.size() &&
                g.nodeListStamps[node] == visibilityFrame) {
                actorKey = g.nodeListKeys[node];
                break;
            }
            const bool front = planeDistance(nodes[node].plane, p) >= 0.0f;
            const int32_t next = front ? nodes[node].front : nodes[node].back;
            // Node 0 is the root and can't be a child, so a link of 0 or less ends the walk at a
            // leaf.
            if (next > 0) {
                d = next;
                continue;
            }
            const int32_t leaf = nodes[node].leaf[front ? 1 : 0];
            if (leaf >= 0 && static_cast<size_t>(leaf) < leafSortKeys.size() &&
                static_cast<size_t>(leaf) < g.leafFrameStamps.size() &&
                g.leafFrameStamps[static_cast<size_t>(leaf)] == visibilityFrame)
                actorKey = leafSortKeys[static_cast<size_t>(leaf)];
            break;
        }
    }
    actorDistance = std::sqrt(sizeSquared(p - view.location));
    return actorDistance;
}

} // namespace hv
