/*
 * Caches bounding boxes of node polygons and coplanar chains, filling them on request and
 * extending them as the model grows. Single boxes are tied to a node's vertex run; a chain is read
 * from its head, each member's points being gathered into a box and merged into runs of doubling
 * length. A map from member to head lets a lost polygon or a dropped node discard the right chain.
 * The caches can't see such removals themselves, so callers must report them, and must start each
 * step with newStep.
 */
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
    // A fresh entry has a count of -1, which differs from any count of zero or more, so the first
    // request builds the box.
    if (entry.firstVert != node.firstVert || entry.vertexCount != node.vertexCount) {
        entry = {node.firstVert, node.vertexCount, false, {}, {}};
        bool any = false;
        bool finite = true;
        for (int32_t k = 0; k < node.vertexCount; ++k) {
            const size_t slot = static_cast<size_t>(node.firstVert) + static_cast<size_t>(k);
            // Slots are consecutive, so once one is past the pool the rest are too; a bad point
            // index below concerns a single corner and is just passed over.
            if (node.firstVert < 0 || slot >= model.verts.size())
                break;
            const int32_t point = model.verts[slot].pointIndex;
            if (point < 0 || static_cast<size_t>(point) >= model.points.size())
                continue;
            const Vector& v = model.points[static_cast<size_t>(point)];
            // Finiteness is tracked apart from the box because std::min(low, NaN) returns low, so
            // a NaN corner could leave no trace in the bounds.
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
    // The bounds are written even when the result is false, so a caller must test the result
    // before using them.
    low = entry.low;
    high = entry.high;
    return entry.usable;
}

void PointBox::add(const Vector& v) {
    usable = usable && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    // The first point is taken as it is, since merging with the initial bounds would pull them in:
    // (1,2,0) and then (3,0,0) give low (1,0,0) and high (3,2,0).
    low = any ? Vector{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)} : v;
    high = any ? Vector{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)} : v;
    any = true;
}

void PointBox::add(const PointBox& other) {
    usable = usable && other.usable;
    // An empty box still hands on its usable flag above, so a member whose points could not be
    // read keeps the runs holding it from being skipped.
    if (!other.any)
        return;
    low =
        any ? Vector{std::min(low.x, other.low.x), std::min(low.y, other.low.y), std::min(low.z, other.low.z)}
            : other.low;
    high = any ? Vector{std::max(high.x, other.high.x), std::max(high.y, other.high.y),
                        std::max(high.z, other.high.z)}
               : other.high;
    any = true;
}

void ChainRuns::append(int32_t node, const PointBox& box) {
    const size_t index = members_.size();
    members_.push_back(node);
    if (runs_.empty())
        runs_.emplace_back();
    runs_[0].push_back(box);
    for (size_t level = 1; level < runs_.size(); ++level) {
        // Member 2 falls in run 1 of level 1. With two members before it that level has one run,
        // so a second is pushed, and the loop below then adds level 2 with a single run over all
        // three.
        const size_t run = index >> level;
        if (run == runs_[level].size())
            runs_[level].push_back(box);
        else
            runs_[level][run].add(box);
    }
    // A level above while the top one has two runs, so that a search starts from one.
    while (runs_.back().size() > 1) {
        std::vector<PointBox> above((runs_.back().size() + 1) / 2);
        for (size_t i = 0; i < runs_.back().size(); ++i)
            above[i / 2].add(runs_.back()[i]);
        runs_.push_back(std::move(above));
    }
}

void ChainRuns::grow(size_t index, const PointBox& box) {
    // Member 5 lies in runs 5, 2, 1 and 0 of levels 0 to 3, so each level needs exactly one box
    // widened.
    for (size_t level = 0; level < runs_.size(); ++level)
        runs_[level][index >> level].add(box);
}

namespace {

bool isPoolPoint(const BspModel& model, int32_t point) {
    return point >= 0 && static_cast<size_t>(point) < model.points.size();
}

// The surface base point of node n, or −1 when its surface is not one of the model's.
int32_t nodeBasePoint(const BspModel& model, int32_t n) {
    const int32_t surf = model.nodes[static_cast<size_t>(n)].surf;
    return surf >= 0 && static_cast<size_t>(surf) < model.surfs.size()
               ? model.surfs[static_cast<size_t>(surf)].basePoint
               : -1;
}

// Adds node n's base point and corners (those a search reads) to `held`.
void holdNodePoints(const BspModel& model, int32_t n, std::unordered_set<int32_t>& held) {
    const auto hold = [&](int32_t point) {
        if (isPoolPoint(model, point))
            held.insert(point);
    };
    hold(nodeBasePoint(model, n));
    const BspNode& node = model.nodes[static_cast<size_t>(n)];
    for (int32_t k = 0; k < node.vertexCount && node.firstVert >= 0; ++k) {
        const size_t slot = static_cast<size_t>(node.firstVert) + static_cast<size_t>(k);
        if (slot >= model.verts.size())
            break;
        hold(model.verts[slot].pointIndex);
    }
}

} // namespace

void NodeBoxes::addNode(const BspModel& model, int32_t n, int32_t fromCorner, bool withBase, PointBox& box,
                        const std::unordered_set<int32_t>* held) {
    const BspNode& node = model.nodes[static_cast<size_t>(n)];
    // A point index past the pool may name a point appended later: such a box is kept from skipping.
    const auto addPoint = [&](int32_t point) {
        if (!isPoolPoint(model, point))
            box.usable = false;
        else if (held == nullptr || !held->contains(point))
            box.add(model.points[static_cast<size_t>(point)]);
    };
    // A surface outside the model adds nothing and leaves the box usable, while a valid surface
    // whose base point is outside the pool makes it unusable.
    if (withBase && node.surf >= 0 && static_cast<size_t>(node.surf) < model.surfs.size())
        addPoint(nodeBasePoint(model, n));
    for (int32_t k = fromCorner; k < node.vertexCount; ++k) {
        const size_t slot = static_cast<size_t>(node.firstVert) + static_cast<size_t>(k);
        // A negative start yields no corners and leaves the flag alone; a slot past the pool may
        // be filled by a later append, so that case bars skipping.
        if (node.firstVert < 0)
            break;
        if (slot >= model.verts.size()) {
            box.usable = false;
            break;
        }
        addPoint(model.verts[slot].pointIndex);
    }
}

void NodeBoxes::appendMember(const BspModel& model, int32_t head, ChainRuns& chain, int32_t node) {
    // The member before is complete: its corners only shrink from here on (and forgetPolygonOf is told).
    if (!chain.members_.empty())
        holdNodePoints(model, chain.members_.back(), chain.held_);
    PointBox box;
    // If the earlier members hold points 1, 2 and 3 and this node has corners 2, 3 and 4, just
    // point 4 enters its box.
    addNode(model, node, 0, true, box, &chain.held_);
    chain.append(node, box);
    const BspNode& added = model.nodes[static_cast<size_t>(node)];
    // chainRunsOf compares these with the node later, to notice a moved vertex run and to read
    // just the corners added since.
    chain.lastFirstVert_ = added.firstVert;
    chain.lastCount_ = added.vertexCount;
    if (chainOf_.size() < model.nodes.size())
        chainOf_.resize(model.nodes.size(), -1);
    int32_t& owner = chainOf_[static_cast<size_t>(node)];
    // A node read under head 4 and then under head 7 becomes sharedChain and stays so, because
    // dropping one head's runs would leave the other's stale.
    owner = owner == -1 || owner == head ? head : sharedChain;
}

// The reference remains valid while other chains are added to the map, but not after this chain is
// forgotten or a new step begins. A later call for the same head changes the object it refers to.
const ChainRuns& NodeBoxes::chainRunsOf(const BspModel& model, int32_t head) {
    const auto isModelNode = [&](int32_t n) { return n >= 0 && static_cast<size_t>(n) < model.nodes.size(); };
    ChainRuns& chain = chains_[head];
    if (!chain.members_.empty()) {
        const int32_t last = chain.members_.back();
        // If the last member is gone or its vertex run has moved, the corners already merged no
        // longer describe it, so members, runs and held points are all dropped and read again.
        if (!isModelNode(last) || model.nodes[static_cast<size_t>(last)].firstVert != chain.lastFirstVert_)
            chain = {};
    }
    if (chain.members_.empty()) {
        appendMember(model, head, chain, head);
    } else {
        // Corners added to the last member since.
        const int32_t last = chain.members_.back();
        const int32_t count = model.nodes[static_cast<size_t>(last)].vertexCount;
        // Growth from 4 to 6 corners adds corners 4 and 5 alone.
        if (count > chain.lastCount_) {
            PointBox grown;
            addNode(model, last, chain.lastCount_, false, grown, &chain.held_);
            chain.grow(chain.members_.size() - 1, grown);
        }
        // The count is also taken over when it fell, so that corners added after a shrink are read
        // as new.
        chain.lastCount_ = count;
    }
    // Nodes chained since; a cycle of a damaged model stops once the chain holds as many members as the
    // model has nodes.
    while (chain.members_.size() < model.nodes.size()) {
        const int32_t next = model.nodes[static_cast<size_t>(chain.members_.back())].nextCoplanar;
        if (!isModelNode(next))
            break;
        appendMember(model, head, chain, next);
    }
    return chain;
}

void NodeBoxes::forgetChainOf(size_t index) {
    if (index >= chainOf_.size())
        return;
    // A value of -1 means the node is in no chain and nothing is dropped. Other members may go on
    // naming an erased head; erasing it again does nothing.
    const int32_t head = chainOf_[index];
    if (head == sharedChain)
        chains_.clear();
    else if (head >= 0)
        chains_.erase(head); // read again from its head when next asked for
}

int32_t NodeBoxes::chainEndFrom(const BspModel& model, int32_t index) {
    const auto isModelNode = [&](int32_t n) { return n >= 0 && static_cast<size_t>(n) < model.nodes.size(); };
    // A first request starts at the node itself. For a chain 3, 8, 12 it stores 12 under 3, and
    // once 15 is appended the next call walks a single link.
    int32_t& known = chainEnds_.try_emplace(index, index).first->second;
    int32_t end = isModelNode(known) ? known : index;
    // A cycle of a damaged model stops after as many steps as the model has nodes.
    for (size_t guard = 0; guard < model.nodes.size(); ++guard) {
        const int32_t next = model.nodes[static_cast<size_t>(end)].nextCoplanar;
        if (!isModelNode(next))
            break;
        end = next;
    }
    known = end;
    return end;
}

void NodeBoxes::newStep() {
    chains_.clear();
    // The owners go together with the chains, or a node read under a new head would still show its
    // old one and be taken for shared.
    chainOf_.clear();
    chainEnds_.clear();
}

void NodeBoxes::forgetNodesFrom(size_t count) {
    // A chain cut back ends earlier than remembered.
    chainEnds_.clear();
    // This runs before the resize, since forgetChainOf reads the owner at each dropped index.
    for (size_t i = count; i < chainOf_.size(); ++i)
        forgetChainOf(i);
    if (chainOf_.size() > count)
        chainOf_.resize(count);
    // A reused index could otherwise match an old entry with the same vertex run and count but
    // different corners.
    if (entries_.size() > count)
        entries_.resize(count);
}

void NodeBoxes::forgetPolygonOf(int32_t index) {
    if (index >= 0)
        forgetChainOf(static_cast<size_t>(index));
}

} // namespace hv
