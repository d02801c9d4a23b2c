#include "geometry/NodeBoxes.h"

#include "geometry/BspModel.h"

#include <algorithm>
#include <cmath>

namespace hv {

bool NodeBoxes::boxOf(const BspModel& model, int32_t index, Vector& low, Vector& high) {
    if (index < 0 || static_cast<size_t>(index) >= model.nodes.size())
        return false;
    if (entries_.size() < model.nodes.size())
        entries_.resize(model.nodes.size());
    const BspNode& node = model.nodes[static_cast<size_t>(index)];
    Entry& entry = entries_[static_cast<size_t>(index)];
    if (entry.firstVert != node.firstVert || entry.vertexCount != node.vertexCount) {
        entry = {node.firstVert, node.vertexCount, false, {}, {}};
        bool any = false;
        bool finite = true;
        for (int32_t k = 0; k < node.vertexCount; ++k) {
            const size_t slot = static_cast<size_t>(node.firstVert) + static_cast<size_t>(k);
            if (node.firstVert < 0 || slot >= model.verts.size())
                break;
            const int32_t point = model.verts[slot].pointIndex;
            if (point < 0 || static_cast<size_t>(point) >= model.points.size())
                continue;
            const Vector& v = model.points[static_cast<size_t>(point)];
            finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
            entry.low = any ? Vector{std::min(entry.low.x, v.x), std::min(entry.low.y, v.y),
                                     std::min(entry.low.z, v.z)}
                            : v;
            entry.high = any ? Vector{std::max(entry.high.x, v.x), std::max(entry.high.y, v.y),
                                      std::max(entry.high.z, v.z)}
                             : v;
            any = true;
        }
        entry.usable = any && finite;
    }
    low = entry.low;
    high = entry.high;
    return entry.usable;
}

void NodeBoxes::Box3::add(const Vector& v) {
    finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    low = any ? Vector{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)} : v;
    high = any ? Vector{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)} : v;
    any = true;
}

void NodeBoxes::addNode(const BspModel& model, int32_t n, int32_t fromCorner, bool withBase, Box3& box) {
    const BspNode& node = model.nodes[static_cast<size_t>(n)];
    const auto addPoint = [&](int32_t point) {
        if (point >= 0 && static_cast<size_t>(point) < model.points.size())
            box.add(model.points[static_cast<size_t>(point)]);
    };
    if (withBase && node.surf >= 0 && static_cast<size_t>(node.surf) < model.surfs.size())
        addPoint(model.surfs[static_cast<size_t>(node.surf)].basePoint);
    for (int32_t k = fromCorner; k < node.vertexCount; ++k) {
        const size_t slot = static_cast<size_t>(node.firstVert) + static_cast<size_t>(k);
        if (node.firstVert < 0 || slot >= model.verts.size())
            break;
        addPoint(model.verts[slot].pointIndex);
    }
}

bool NodeBoxes::chainBoxOf(const BspModel& model, int32_t head, Vector& low, Vector& high) {
    const auto isModelNode = [&](int32_t n) { return n >= 0 && static_cast<size_t>(n) < model.nodes.size(); };
    if (!isModelNode(head))
        return false;
    if (chains_.size() < model.nodes.size())
        chains_.resize(model.nodes.size());
    Chain& chain = chains_[static_cast<size_t>(head)];
    if (chain.step != step_ || !isModelNode(chain.last) ||
        model.nodes[static_cast<size_t>(chain.last)].firstVert != chain.lastFirstVert) {
        chain = {};
        chain.step = step_;
        chain.last = head;
        chain.lastFirstVert = model.nodes[static_cast<size_t>(head)].firstVert;
        addNode(model, head, 0, true, chain.box);
        chain.lastCount = model.nodes[static_cast<size_t>(head)].vertexCount;
    }
    // Corners added to the end node since, then nodes chained after it.
    const int32_t count = model.nodes[static_cast<size_t>(chain.last)].vertexCount;
    if (count > chain.lastCount)
        addNode(model, chain.last, chain.lastCount, false, chain.box);
    chain.lastCount = count;
    for (size_t guard = 0; guard < model.nodes.size(); ++guard) {
        const int32_t next = model.nodes[static_cast<size_t>(chain.last)].nextCoplanar;
        if (!isModelNode(next))
            break;
        addNode(model, next, 0, true, chain.box);
        chain.last = next;
        chain.lastFirstVert = model.nodes[static_cast<size_t>(next)].firstVert;
        chain.lastCount = model.nodes[static_cast<size_t>(next)].vertexCount;
    }
    low = chain.box.low;
    high = chain.box.high;
    return chain.box.any && chain.box.finite;
}

} // namespace hv
