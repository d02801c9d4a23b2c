/*
 * Packs a BSP model by marking and renumbering. Each array gets a remap that starts at −1,
 * receives 0 for entries in use, and becomes a table from old to new index once the array is
 * packed. Nodes and surfaces go first, marked from the tree, then points and vectors, marked from
 * the surfaces and polygons that remain. Marking points and vectors earlier would also keep those
 * used only by dropped records.
 */
#include "geometry/ModelRefresh.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"

namespace hv {

namespace {

// An index outside the remap, −1 included, is ignored. All marking must precede compact, since a
// later mark would overwrite a new index with 0.
void mark(std::vector<int32_t>& remap, int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < remap.size())
        remap[static_cast<size_t>(index)] = 0;
}

// Moves the marked entries down in order, writing each one's new index into the remap, and truncates.
template <typename T>
void compact(std::vector<T>& array, std::vector<int32_t>& remap) {
    size_t kept = 0;
    for (size_t i = 0; i < array.size(); ++i) {
        // With remap {0, −1, 0}, entry 2 moves to 1 and the remap becomes {0, −1, 1}. kept never
        // exceeds i, so no unread entry is overwritten.
        if (remap[i] < 0)
            continue;
        if (kept != i)
            array[kept] = array[i];
        remap[i] = static_cast<int32_t>(kept++);
    }
    array.resize(kept);
}

// Gives −1 for a dropped entry as well as for an index out of range.
int32_t remapped(const std::vector<int32_t>& remap, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < remap.size() ? remap[static_cast<size_t>(index)] : -1;
}

// The pool slots of every node with a polygon, when they lie inside verts.
template <typename Visit>
void forEachPolygonVert(BspModel& model, Visit visit) {
    for (const BspNode& node : model.nodes) {
        if (node.vertexCount == 0 || node.firstVert < 0)
            continue;
        const size_t end = static_cast<size_t>(node.firstVert) + node.vertexCount;
        for (size_t slot = static_cast<size_t>(node.firstVert); slot < end && slot < model.verts.size(); ++slot)
            visit(slot);
    }
}

} // namespace

void markReferenced(const BspModel& model, std::vector<int32_t>& nodeRemap, std::vector<int32_t>& surfRemap,
                    int32_t node) {
    NodeWalk walk(model);
    auto visit = [&](auto& self, int32_t a) -> void {
        // The loop follows the coplanar chain, while recursion takes the front and back of each
        // member.
        for (int32_t n = a; isNode(model, n) && walk.step(); n = model.nodes[static_cast<size_t>(n)].nextCoplanar) {
            const BspNode& current = model.nodes[static_cast<size_t>(n)];
            mark(nodeRemap, n);
            mark(surfRemap, current.surf);
            self(self, current.front);
            self(self, current.back);
        }
    };
    visit(visit, node);
}

void refresh(BspModel& model, bool keepAllSurfaces) {
    std::vector<int32_t> nodeRemap(model.nodes.size(), -1);
    std::vector<int32_t> surfRemap(model.surfs.size(), -1);
    if (!model.nodes.empty())
        markReferenced(model, nodeRemap, surfRemap, 0);
    if (keepAllSurfaces)
        surfRemap.assign(model.surfs.size(), 0);
    compact(model.surfs, surfRemap);
    compact(model.nodes, nodeRemap);
    // The remaining nodes still hold old indices, which is what the remaps are looked up by.
    for (BspNode& node : model.nodes) {
        node.surf = remapped(surfRemap, node.surf);
        for (int32_t* link : {&node.front, &node.back, &node.nextCoplanar}) {
            if (*link != -1)
                *link = remapped(nodeRemap, *link);
        }
    }

    std::vector<int32_t> pointRemap(model.points.size(), -1);
    std::vector<int32_t> vectorRemap(model.vectors.size(), -1);
    for (const BspSurf& surf : model.surfs) {
        mark(vectorRemap, surf.normalVector);
        mark(vectorRemap, surf.textureUVector);
        mark(vectorRemap, surf.textureVVector);
        mark(pointRemap, surf.basePoint);
    }
    forEachPolygonVert(model, [&](size_t slot) { mark(pointRemap, model.verts[slot].pointIndex); });
    compact(model.points, pointRemap);
    compact(model.vectors, vectorRemap);
    for (BspSurf& surf : model.surfs) {
        surf.basePoint = remapped(pointRemap, surf.basePoint);
        surf.normalVector = remapped(vectorRemap, surf.normalVector);
        surf.textureUVector = remapped(vectorRemap, surf.textureUVector);
        surf.textureVVector = remapped(vectorRemap, surf.textureVVector);
    }
    // Pools of a damaged model may overlap; each entry is renumbered once.
    std::vector<bool> renumbered(model.verts.size(), false);
    // A renumbered slot holds a new index; looking it up again would read it as an old one and
    // could give another point or −1.
    forEachPolygonVert(model, [&](size_t slot) {
        if (renumbered[slot])
            return;
        renumbered[slot] = true;
        model.verts[slot].pointIndex = remapped(pointRemap, model.verts[slot].pointIndex);
    });
}

} // namespace hv
