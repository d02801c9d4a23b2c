/*
 * Turns the visible nodes of a view into vertex ranges per surface batch. collectVisibleBatches
 * clears the previous result, records sort keys and frame stamps for nodes, leaves and surfaces,
 * and files each node's ranges under their batches. mergeBatchRanges then sorts one batch's ranges
 * and joins neighbours, so that fewer and longer runs remain. The stamps and lists describe the
 * latest view collected, so they must be used before the next collection.
 */
#include "package/resources/UModel.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceRanges.h"
#include "render/TableIndex.h"

#include <algorithm>

namespace hv {

// Vertex position decides first; count and node only break ties, which gives equal starts a fixed
// order.
bool rangeBefore(const PolygonRange& a, const PolygonRange& b) {
    if (a.firstVertex != b.firstVertex)
        return a.firstVertex < b.firstVertex;
    if (a.vertexCount != b.vertexCount)
        return a.vertexCount < b.vertexCount;
    return a.node < b.node;
}

void SceneRenderer::collectVisibleBatches(const View& view) {
    LevelGeometry& g = levelGeometry;
    // Only lists filled by the previous collection are cleared, so the cost follows what was
    // visible and not the size of the level.
    for (int32_t b : activeBatches)
        if (inTable(b, g.batchVisibleRanges.size()))
            g.batchVisibleRanges[static_cast<size_t>(b)].clear();
    activeBatches.clear();
    // Raising the number makes all earlier stamps out of date without touching the tables. It
    // happens before the return below, so a view without visibility leaves nothing marked as
    // current.
    ++visibilityFrame;
    if (!view.visibility)
        return;
    const ViewVisibility& vis = *view.visibility;
    // Keys are negated orders: orders 2 and 5 become -2 and -5, so an ascending sort puts the
    // higher order first.
    for (size_t i = 0; i < vis.visibleNodes.size() && i < vis.nodeOrders.size(); ++i)
        if (inTable(vis.visibleNodes[i], nodeSortKeys.size()))
            nodeSortKeys[static_cast<size_t>(vis.visibleNodes[i])] = -vis.nodeOrders[i];
    for (const ViewVisibility::LeafOrder& l : vis.visibleLeaves) {
        if (inTable(l.leaf, leafSortKeys.size()))
            leafSortKeys[static_cast<size_t>(l.leaf)] = -l.order;
        if (inTable(l.leaf, g.leafFrameStamps.size()))
            g.leafFrameStamps[static_cast<size_t>(l.leaf)] = visibilityFrame;
    }
    for (const ViewVisibility::NodeOrder& c : vis.culledNodes) {
        if (inTable(c.node, g.nodeListKeys.size()))
            g.nodeListKeys[static_cast<size_t>(c.node)] = -c.order;
        if (inTable(c.node, g.nodeListStamps.size()))
            g.nodeListStamps[static_cast<size_t>(c.node)] = visibilityFrame;
    }
    // ~n equals -n - 1, so a count of 10 gives -11, below the key of any order up to 10.
    outsideSortKey = ~vis.orderCount;
    if (!g.model)
        return;
    for (int32_t a : vis.visibleNodes) {
        // Node a owns the ranges from nodeRangeStart[a] up to nodeRangeStart[a + 1], so the entry
        // after it must exist too.
        if (!inTable(a, g.nodeFrameStamps.size()) || !inTable(a + 1, g.nodeRangeStart.size()))
            continue;
        g.nodeFrameStamps[static_cast<size_t>(a)] = visibilityFrame;
        const int32_t surf = g.model->nodes[static_cast<size_t>(a)].surf;
        if (inTable(surf, g.surfaceFrameStamps.size()))
            g.surfaceFrameStamps[static_cast<size_t>(surf)] = visibilityFrame;
        const int32_t end = std::min<int32_t>(g.nodeRangeStart[static_cast<size_t>(a) + 1],
                                              static_cast<int32_t>(g.nodeRanges.size()));
        for (int32_t e = g.nodeRangeStart[static_cast<size_t>(a)]; e >= 0 && e < end; ++e) {
            const NodeBatchRange& r = g.nodeRanges[static_cast<size_t>(e)];
            if (!inTable(r.batch, g.batchVisibleRanges.size()))
                continue;
            std::vector<PolygonRange>& ranges = g.batchVisibleRanges[static_cast<size_t>(r.batch)];
            // A batch is listed when its first range arrives, so it appears once, and the next
            // collection knows which lists to clear.
            if (ranges.empty())
                activeBatches.push_back(r.batch);
            ranges.push_back({r.firstVertex, r.vertexCount, a});
        }
    }
}

// The result is left in mergedFirsts and mergedCounts, which the next call overwrites.
void SceneRenderer::mergeBatchRanges(int32_t batch) {
    mergedFirsts.clear();
    mergedCounts.clear();
    if (!inTable(batch, levelGeometry.batchVisibleRanges.size()))
        return;
    std::vector<PolygonRange>& ranges = levelGeometry.batchVisibleRanges[static_cast<size_t>(batch)];
    std::sort(ranges.begin(), ranges.end(), rangeBefore);
    for (const PolygonRange& r : ranges) {
        // Ranges join only when one ends exactly where the next begins: (0, 3), (3, 3) and (9, 3)
        // give firsts 0 and 9 with counts 6 and 3. Without the sort, neighbours could be missed.
        if (!mergedFirsts.empty() && mergedFirsts.back() + mergedCounts.back() == r.firstVertex)
            mergedCounts.back() += r.vertexCount;
        else {
            mergedFirsts.push_back(r.firstVertex);
            mergedCounts.push_back(r.vertexCount);
        }
    }
}

} // namespace hv
