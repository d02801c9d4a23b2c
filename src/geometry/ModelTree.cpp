/*
 * Edits a BSP model's node array in place: empties it, splices out nodes whose polygon is gone,
 * and gathers zone masks from the bottom up. Both walks recurse over the front, back and coplanar
 * links and draw on one step budget per walk, so a cycle ends when the budget runs out. Unlinked
 * nodes keep their slot, which leaves other indices valid. A starting node without a parent has no
 * link to redirect, so its own slot is overwritten or the array is cleared.
 */
#include "geometry/ModelTree.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"

namespace hv {

namespace {

// Points whichever link of `parent` names `from` (front, back, coplanar in that order) at `to`.
void relink(BspNode& parent, int32_t from, int32_t to) {
    if (parent.front == from)
        parent.front = to;
    else if (parent.back == from)
        parent.back = to;
    else if (parent.nextCoplanar == from)
        parent.nextCoplanar = to;
}

struct Cleanup {
    BspModel& model;
    NodeWalk walk;

    void run(int32_t a, int32_t parent) {
        if (!isNode(model, a) || !walk.step())
            return;
        model.nodes[static_cast<size_t>(a)].nodeFlags &= NodeFlags::CleanupKeeps;
        // Children are finished before this node is judged, so the links read further down already
        // pass over the nodes removed below.
        for (int which = 0; which < 3; ++which) {
            // The array may have been emptied by a cleanup below, which only happens at the root.
            if (!isNode(model, a))
                return;
            const BspNode& node = model.nodes[static_cast<size_t>(a)];
            const int32_t child = which == 0 ? node.front : which == 1 ? node.back : node.nextCoplanar;
            if (child >= 0)
                run(child, a);
        }
        if (!isNode(model, a))
            return;
        BspNode& node = model.nodes[static_cast<size_t>(a)];
        const int32_t c = node.nextCoplanar;
        if (isNode(model, c)) {
            if (node.vertexCount != 0)
                return;
            BspNode& successor = model.nodes[static_cast<size_t>(c)];
            // With normals (0,0,1) and (0,0,-1) the dot product is -1: what lay in front of the
            // head lies behind its successor, so the two subtrees change sides.
            const bool flipped = dot(planeNormal(node.plane), planeNormal(successor.plane)) < 0.0f;
            successor.front = flipped ? node.back : node.front;
            successor.back = flipped ? node.front : node.back;
            if (isNode(model, parent)) {
                relink(model.nodes[static_cast<size_t>(parent)], a, c);
            } else {
                // The root must keep its index, so the successor moves into its slot; zeroing the
                // count in the old slot keeps the polygon from existing twice.
                model.nodes[static_cast<size_t>(a)] = successor;
                model.nodes[static_cast<size_t>(c)].vertexCount = 0;
            }
            return;
        }
        // A node without a polygon still divides space while both sides have a subtree, so it
        // stays; with one child or none, that link takes its place.
        if (node.vertexCount != 0 || (node.front >= 0 && node.back >= 0))
            return;
        const int32_t only = node.front >= 0 ? node.front : node.back;
        if (isNode(model, parent)) {
            relink(model.nodes[static_cast<size_t>(parent)], a, only);
        } else if (isNode(model, only)) {
            model.nodes[static_cast<size_t>(a)] = model.nodes[static_cast<size_t>(only)];
        } else {
            model.nodes.clear();
        }
    }
};

struct ZoneMasks {
    BspModel& model;
    NodeWalk walk;

    uint64_t build(int32_t a) {
        if (!isNode(model, a) || !walk.step())
            return 0;
        uint64_t mask = 0;
        for (const uint8_t zone : model.nodes[static_cast<size_t>(a)].zone) {
            // A zone above 63 can come from a file; the mask wraps it rather than shifting past 64 bits.
            if (zone != 0)
                mask |= uint64_t{1} << (zone & 63);
        }
        const BspNode links = model.nodes[static_cast<size_t>(a)];
        mask |= build(links.front);
        mask |= build(links.back);
        mask |= build(links.nextCoplanar);
        model.nodes[static_cast<size_t>(a)].zoneMask = mask;
        return mask;
    }
};

} // namespace

void emptyModel(BspModel& model, bool all, std::vector<Poly>* polys) {
    model.nodes.clear();
    model.bounds.clear();
    model.leafHulls.clear();
    model.leaves.clear();
    model.lights.clear();
    model.lightMaps.clear();
    model.lightBits.clear();
    if (polys != nullptr)
        polys->clear();
    if (all) {
        model.vectors.clear();
        model.points.clear();
        model.surfs.clear();
    }
    model.verts.clear();
    model.sharedSideCount = 4;
}

void cleanupNodes(BspModel& model, int32_t node, int32_t parent) {
    // The budget is fixed here from the current node count: 10 nodes allow 22 steps.
    Cleanup cleanup{model, NodeWalk(model)};
    cleanup.run(node, parent);
}

void cleanupTree(BspModel& model) {
    if (!model.nodes.empty())
        cleanupNodes(model, 0, -1);
}

uint64_t buildZoneMasks(BspModel& model, int32_t node) {
    ZoneMasks masks{model, NodeWalk(model)};
    return masks.build(node);
}

} // namespace hv
